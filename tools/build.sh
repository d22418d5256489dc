#!/usr/bin/env bash
# Builds the 32-bit program into build/ (build/brinkvale.exe and the skin engine it carries).
# Extra arguments go to CMake's build in place of the default targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -eq 0 ]; then set -- --target brinkvale SkinH_EL; fi
cmake --build build -j"$(nproc)" "$@"
