#!/usr/bin/env bash
# Builds the program and starts it under Wine for a person to try, in a private demo prefix with
# a recorded QQ installation (two sample accounts) and the stand-in archiver recorded as WinRAR.
# Without a display the window runs under Xvfb; a screenshot is saved and its path printed.
#   tools/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source tools/wine-env.sh
bv_begin tools/run.sh

headless=""
[ -n "${DISPLAY:-}" ] || headless=1

# The stand-in archiver is built with the test programs, in a tree of its own.
if [ "$BV_ARCH" = i686 ]; then
  bash tools/build.sh
  program="$root/build/brinkvale.exe"
  standin_tree="build/demo-standin-i686"
  cmake -S . -B "$standin_tree" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
        -DBV_TESTS=ON >/dev/null
  cmake --build "$standin_tree" -j"$(nproc)" --target bv_standin_winrar
else
  # This machine runs no 32-bit code: a 64-bit build of the same sources, as the tests use.
  standin_tree="build/demo-x86_64"
  cmake -S . -B "$standin_tree" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
        -DBV_TESTS=ON >/dev/null
  cmake --build "$standin_tree" -j"$(nproc)" --target brinkvale bv_standin_winrar
  program="$root/$standin_tree/brinkvale.exe"
fi
standin_folder="$root/$standin_tree/standin/winrar"

export WINEPREFIX="$root/build/wineprefix-demo"
bv_wine_up

# The sample QQ installation: a Users folder with two accounts, each with some data and pictures.
qq_folder="$WINEPREFIX/drive_c/Program Files (x86)/Tencent/QQ"
for account in 10001 20002; do
  mkdir -p "$qq_folder/Users/$account/Image"
  [ -f "$qq_folder/Users/$account/Msg2.0.db" ] || echo "chat history of $account" > "$qq_folder/Users/$account/Msg2.0.db"
  [ -f "$qq_folder/Users/$account/Image/face.gif" ] || echo "a picture of $account" > "$qq_folder/Users/$account/Image/face.gif"
done

# Written where the 32-bit program reads, whichever loader runs reg.exe.
wine_reg() { "$(bv_wine_loader)" reg add "$@" /f /reg:32 >/dev/null 2>&1; }
wine_reg 'HKLM\SOFTWARE\Tencent\QQ2009' /v Install /t REG_SZ /d 'C:\Program Files (x86)\Tencent\QQ'
wine_reg 'HKCU\Software\WinRAR SFX' /v 'C%%Program Files%WinRAR' /t REG_SZ /d "$(winepath_of "$standin_folder")"

echo "starting $program"
if [ -z "$headless" ]; then
  "$(bv_wine_loader)" "$program" || true
  exit 0
fi

"$(bv_wine_loader)" "$program" >/dev/null 2>&1 </dev/null &
sleep 6
screenshot="$root/build/demo-screenshot.png"
import -window root "$screenshot"
echo "no display: the window ran under Xvfb; screenshot saved to $screenshot"
