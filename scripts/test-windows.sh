#!/usr/bin/env bash
# Cross-builds the program for Windows with mingw-w64 against Qt for Windows,
# for i686 (the program only) and x86_64 (with every test), runs the x86_64
# tests under 64-bit Wine in a Wine prefix of their own, then makes the
# x86_64 installer and installs and uninstalls it in a fresh prefix. The
# i686 build is compiled only: a 32-bit Wine needs a kernel that runs 32-bit
# x86 programs, which CI's has not.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh i686 --target kestrune kestrune-reg >/dev/null
build=$(bash scripts/build-windows.sh x86_64 | tail -n 1)

prefix=$(mktemp -d -t kestrune-wine.XXXXXX)
cleanup() {
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY  # the tests draw offscreen
wine wineboot --init >/dev/null 2>&1
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)

installer=$(bash scripts/package-windows.sh x86_64 | tail -n 1)
bash tests/install/windows-installer.sh "$installer"
