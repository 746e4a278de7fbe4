#!/usr/bin/env bash
# Builds the Windows installer Kestrune-<version>-ARCH-setup.exe (ARCH
# x86_64 or i686): the program cross-built against Qt for Windows, laid out
# with what it needs beside it, packed by CPack's NSIS generator. Prints the
# installer's path as its last line.
set -euo pipefail
usage="usage: package-windows.sh x86_64|i686"
source "$(dirname "$0")/windows-common.sh"
require_windows_arch "${1:-}" "$usage"
arch=$1
cd "$(dirname "$0")/.."

build=$(bash scripts/build-windows.sh "$arch" --target kestrune kestrune-report kestrune-reg | tail -n 1)
(cd "$build" && cpack -G NSIS >&2)
name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
installer=$PWD/$build/$name.exe
[ -f "$installer" ] || { echo "package-windows.sh: no $installer" >&2 && exit 1; }
echo "$installer"
