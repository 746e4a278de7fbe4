#!/usr/bin/env bash
# Installs the Debian 12 packages that the Windows build needs: the mingw-w64
# compilers (with their POSIX-threads variants), what building Qt for Windows
# from Debian's source takes (the host Qt's tools, CMake, Ninja), 64-bit Wine
# for the tests and the font they draw with, GoogleTest's sources, NSIS for
# the installer, and an X display with xdotool for driving the installed
# program's window.
set -euo pipefail

packages=(
    mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    cmake ninja-build ccache perl patch xz-utils dpkg-dev debian-archive-keyring
    qt6-base-dev qt6-base-dev-tools
    wine wine64 fonts-dejavu-core
    googletest
    nsis
    xvfb xauth xdotool
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
