#!/usr/bin/env bash
# Cross-builds the Windows back end, its tests and the store tool with
# mingw-w64, and runs the tests under 64-bit Wine in a Wine prefix of their
# own. The 32-bit build is compiled as well; it runs only where a 32-bit Wine
# is installed (Debian: wine32:i386).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-windows-deps.sh

build() {  # arch
    cmake -S . -B "build-windows-$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_BENCH=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-$1.cmake" >/dev/null
    cmake --build "build-windows-$1" --parallel "$(nproc)"
}

prefix=$(mktemp -d -t kestrune-wine.XXXXXX)
cleanup() {
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# No display is needed: nothing here opens a window.
unset DISPLAY

build x86_64
wine wineboot --init >/dev/null 2>&1
(cd build-windows-x86_64 && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)

build i686
if [ -x /usr/lib/wine/wine ]; then
    (cd build-windows-i686 && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
else
    echo "build-windows-i686: compiled; not run (no 32-bit Wine installed)"
fi
