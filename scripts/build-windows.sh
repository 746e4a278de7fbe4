#!/usr/bin/env bash
# Cross-builds the program for Windows (ARCH i686 or x86_64) with mingw-w64
# against Qt for Windows from the build cache (scripts/qt-windows.sh), into
# build-windows-ARCH/, lean (Release, no debug information). Further
# arguments go to `cmake --build` (for example `--target kestrune`). Prints
# the build folder as its last line.
set -euo pipefail
usage="usage: build-windows.sh i686|x86_64 [cmake --build arguments]"
source "$(dirname "$0")/windows-common.sh"
require_windows_arch "${1:-}" "$usage"
arch=$1
shift
cd "$(dirname "$0")/.."

qt=$(bash scripts/qt-windows.sh "$arch" | tail -n 1)
build=build-windows-$arch
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
# A build folder made with another toolchain (another Qt) starts afresh:
# CMake keeps the first one it saw.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build/CMakeCache.txt" &&
    ! grep -qxF "CMAKE_TOOLCHAIN_FILE:UNINITIALIZED=$toolchain" "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-$arch.cmake" >&2
cmake --build "$build" --parallel "$(nproc)" "$@" >&2
echo "$build"
