#!/usr/bin/env bash
# Runs a test program, and every program it starts, with the ANSI code page of a Unix locale:
# Wine gives a process the code page of the locale it was started with from Unix (zh_CN 936,
# en_US 1252, ja_JP 932, and 65001 for a locale without one, such as hi_IN), and a program started
# from Windows inherits its parent's. One wineserver hosts processes of different code pages, so
# the run's own session serves; the locale comes from a private folder in the build tree.
#   run-in-codepage.sh LOCALE CODE_PAGE BUILD_TREE PROGRAM [arguments]
set -euo pipefail
locale=$1 codepage=$2 tree=$3
shift 3
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/wine-env.sh"
bash "$root/tools/make-locale.sh" "$tree/locales" "$locale"
# Set for the test alone (this shell has no use for the locale). The test checks that its programs
# really run in the code page.
exec env LOCPATH="$tree/locales" LC_ALL="$locale.UTF-8" LANG="$locale.UTF-8" BV_TEST_CODEPAGE="$codepage" \
  bash "$root/tools/wine-run.sh" "$(bv_wine_loader)" "$@"
