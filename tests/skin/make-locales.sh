#!/usr/bin/env bash
# Makes the Unix locales that the code-page tests start programs under in a folder of the build's
# own (their LOCPATH), as the system may lack them: Wine takes a process's ANSI code page from its
# locale. Locales already there are kept.
#   make-locales.sh FOLDER NAME...   e.g. make-locales.sh build/locales en_US ja_JP
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
for name in "$@"; do
  made="$folder/$name.UTF-8"
  [ -f "$made/LC_CTYPE" ] && continue
  # localedef ends with 1 on mere warnings about the locale's sources; what counts is what it made.
  localedef -i "$name" -f UTF-8 "$made" || [ -f "$made/LC_CTYPE" ]
done
touch "$folder/made"
