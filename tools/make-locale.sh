#!/usr/bin/env bash
# Compiles a glibc locale (UTF-8) into a private folder, once: Wine takes a process's ANSI code
# page from its locale's name, and maps non-ASCII Unix file names through the locale's character
# set, which stays ASCII when glibc cannot load the locale.
#   make-locale.sh FOLDER NAME      e.g. make-locale.sh build/locales ja_JP (makes ja_JP.UTF-8)
set -euo pipefail
folder=$1 name=$2
mkdir -p "$folder"
exec {lock}>"$folder/.lock"
flock "$lock"
if [ ! -f "$folder/$name.UTF-8/LC_CTYPE" ]; then
  rm -rf "$folder/$name.UTF-8.new"
  # localedef's warnings about the source's own style are not failures; its exit code says.
  localedef -i "$name" -f UTF-8 "$folder/$name.UTF-8.new" >/dev/null 2>&1 || [ -f "$folder/$name.UTF-8.new/LC_CTYPE" ]
  rm -rf "$folder/$name.UTF-8"
  mv "$folder/$name.UTF-8.new" "$folder/$name.UTF-8"
fi
# The locale must load, with UTF-8 as its character set, or Wine would mangle file names.
charmap=$(LOCPATH="$folder" LC_ALL="$name.UTF-8" locale charmap 2>/dev/null)
[ "$charmap" = UTF-8 ] || { echo "make-locale: $name.UTF-8 in $folder does not load (charmap: $charmap)" >&2; exit 1; }
