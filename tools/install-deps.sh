#!/usr/bin/env bash
# Installs, as root on Debian, everything the build and the tests need; does nothing when all is there.
set -euo pipefail

need=(g++-mingw-w64-i686 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev cmake make wine wine32 wine64 xvfb x11-utils
      fonts-wqy-microhei fonts-wine imagemagick locales googletest unzip python3 xdotool xauth procps gdb)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  missing+=(wine32)
fi

if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "install-deps: run as root to install: ${missing[*]}" >&2; exit 1; }
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" wine32:i386 >/dev/null
fi

# Wine needs the glibc locale to map non-ASCII Unix file names to code page 936.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  [ "$(id -u)" -eq 0 ] || { echo "install-deps: run as root to generate zh_CN.UTF-8" >&2; exit 1; }
  localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

# The real console 7-Zip for Windows, as the npm package 7zip-bin ships it, for the tests that
# check the program and the stand-ins against it. npm only where none is on PATH: a Node.js
# install carries its own, and Debian's npm package would conflict with it.
sevenzip_dir="$(cd "$(dirname "$0")/.." && pwd)/build/7zip-bin-5.2.0"
sevenzip_sha256=31fd52f8996986623cf52c3b4d0f7ac74a9dec63fc16c902cef673eed550c435
if ! echo "$sevenzip_sha256  $sevenzip_dir/win/ia32/7za.exe" | sha256sum -c --status 2>/dev/null; then
  if ! command -v npm >/dev/null; then
    [ "$(id -u)" -eq 0 ] || { echo "install-deps: run as root to install npm" >&2; exit 1; }
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends npm >/dev/null
  fi
  packed=$(mktemp -d)
  (cd "$packed" && npm pack --silent 7zip-bin@5.2.0 >/dev/null)
  rm -rf "$sevenzip_dir"
  mkdir -p "$sevenzip_dir/win/ia32"
  tar -xzf "$packed"/7zip-bin-5.2.0.tgz -C "$packed" package/win/ia32/7za.exe
  mv "$packed/package/win/ia32/7za.exe" "$sevenzip_dir/win/ia32/7za.exe"
  rm -rf "$packed"
  echo "$sevenzip_sha256  $sevenzip_dir/win/ia32/7za.exe" | sha256sum -c --status ||
    { echo "install-deps: 7za.exe from 7zip-bin 5.2.0 is not the expected file" >&2; exit 1; }
fi
