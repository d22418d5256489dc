#!/usr/bin/env bash
# Installs what is missing, builds the program and every test, and runs them all under Wine.
# Where this machine runs 32-bit Windows code the tests run against the product's own build tree
# (build/, so build/brinkvale.exe is what they start); elsewhere against a 64-bit build of the
# same sources, and the 32-bit program is then checked as a file.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source tools/wine-env.sh
bv_begin tools/test.sh

if [ "$BV_ARCH" = i686 ]; then tree="${BV_TREE:-build}"; else tree="${BV_TREE:-build/test-$BV_ARCH}"; fi
# The product first, on its own, so that a build tree of tests never stands in for it.
[ -n "${BV_SKIP_PRODUCT:-}" ] || [ "$tree" = build ] || bash tools/build.sh
echo "test build tree: $tree"
cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$BV_ARCH.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DBV_TESTS=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/wine-run.sh;$(bv_wine_loader)" >/dev/null
cmake --build "$tree" -j"$(nproc)" ${BV_TARGETS:+--target $BV_TARGETS}

export WINEPREFIX="${BV_PREFIX:-$root/build/wineprefix-$BV_ARCH}"
bv_wine_up own-display
cd "$tree"
# The run alone holds the prefix: a program a test leaves behind must not keep it taken.
ctest --output-on-failure -j2 "$@" {bv_prefix_lock}>&-
