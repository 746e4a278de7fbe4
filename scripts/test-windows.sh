#!/usr/bin/env bash
# Cross-builds the program for Windows with mingw-w64 against Qt for Windows,
# for i686 (the programs and their installer) and x86_64 (with every test),
# runs the x86_64 tests under 64-bit Wine in a Wine prefix of their own,
# then makes the x86_64 installer and installs, upgrades and uninstalls it
# in a fresh prefix, and tries the installed program as a standard user of
# 64-bit Windows would (tests/install/windows-user-rights.sh, on an X
# display of its own). The i686 build is not run: a 32-bit Wine needs a
# kernel that runs 32-bit x86 programs, which CI's has not; what its
# programs and installer carry is read with pefile.
set -euo pipefail
cd "$(dirname "$0")/.."

i686_installer=$(bash scripts/package-windows.sh i686 | tail -n 1)
bash tests/install/windows-installer.sh "$i686_installer"
build=$(bash scripts/build-windows.sh x86_64 | tail -n 1)

source scripts/windows-common.sh
fresh_wine_prefix tests
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)

installer=$(bash scripts/package-windows.sh x86_64 | tail -n 1)
bash tests/install/windows-installer.sh "$installer"
bash tests/report/windows-report.sh "$installer"
bash tests/install/windows-user-rights.sh "$installer" "$build/kestrune_key_rights.exe"
