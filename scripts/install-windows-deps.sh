#!/usr/bin/env bash
# Installs the Debian 12 packages that cross-building the Windows back end
# and running its tests under Wine need: the mingw-w64 compilers (with their
# POSIX-threads variants), 64-bit Wine, and GoogleTest's sources.
set -euo pipefail

packages=(
    mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    wine wine64
    googletest
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
