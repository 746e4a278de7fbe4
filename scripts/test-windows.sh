#!/usr/bin/env bash
# Cross-builds the Windows back end, its tests and the store tool with
# mingw-w64 for x86_64 and i686, and runs the x86_64 tests under 64-bit Wine
# in a Wine prefix of their own. The i686 build is compiled only: a 32-bit
# Wine needs a kernel that runs 32-bit x86 programs, which CI's has not.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-windows-deps.sh

build() {  # arch
    cmake -S . -B "build-windows-$1" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-$1.cmake" >/dev/null
    cmake --build "build-windows-$1" --parallel "$(nproc)"
}

build i686
build x86_64

prefix=$(mktemp -d -t kestrune-wine.XXXXXX)
cleanup() {
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY  # nothing here opens a window
wine wineboot --init >/dev/null 2>&1
(cd build-windows-x86_64 && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
