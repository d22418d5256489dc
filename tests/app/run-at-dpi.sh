#!/usr/bin/env bash
# Runs a test program in a Wine session whose display is set to DPI dots per inch. Wine reads the
# DPI (LogPixels) only when a session starts, so the run has a prefix of its own beside the test
# prefix, made once from it, and a wineserver of its own started for this DPI alone.
#   run-at-dpi.sh DPI BUILD_TREE PROGRAM [arguments]
set -euo pipefail
dpi=$1 tree=$2
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/wine-env.sh"
loader=$(bv_wine_loader)
test_prefix=${WINEPREFIX:-}
export WINEPREFIX="$tree/wineprefix-dpi"

if [ ! -f "$WINEPREFIX/.brinkvale-ready" ]; then
  rm -rf "$WINEPREFIX"
  if [ -n "$test_prefix" ] && [ -f "$test_prefix/.brinkvale-ready" ]; then
    # The system files linked, not copied (a prefix is over a gigabyte); the registry copied.
    cp -al "$test_prefix" "$WINEPREFIX.new"
    for hive in "$WINEPREFIX.new"/*.reg; do cp --remove-destination "$test_prefix/$(basename "$hive")" "$hive"; done
    mv "$WINEPREFIX.new" "$WINEPREFIX"
  else
    bv_prepare_prefix
  fi
fi

# Any session left from an earlier run ends; the new DPI is written; the next session reads it.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
"$loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1 || true
wineserver -w
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
bv_wine_up
export BV_TEST_DPI=$dpi
bash "$root/tools/wine-run.sh" "$loader" "$@"
