#!/usr/bin/env bash
# Cross-builds the program for Windows with mingw-w64 against Qt for Windows,
# for i686 (the programs and their installer) and x86_64 (with every test),
# runs the x86_64 tests under 64-bit Wine in a Wine prefix of their own,
# then makes the x86_64 installer and installs, upgrades and uninstalls it
# in a fresh prefix, runs the installed report and shell-entry check and mend
# (tests/core/report/windows-report.sh,
# tests/commands/shellentries/windows-shell-entries.sh), and tries the
# installed program as a standard user of 64-bit Windows would
# (tests/install/windows-user-rights.sh, on an X display of its own). The i686 build is not run: a 32-bit Wine needs a
# kernel that runs 32-bit x86 programs, which CI's has not; what its
# programs and installer carry is read with pefile. Prints each stage's wall
# time as it ends and, run alone, all of them last (scripts/stages.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-common.sh
source scripts/stages.sh

# last_line_of VARIABLE COMMAND...: sets VARIABLE to the last line COMMAND
# prints (the scripts print their result there).
last_line_of() {
    local variable=$1 output
    shift
    output=$("$@") || return
    printf -v "$variable" '%s' "${output##*$'\n'}"
}

stage windows-i686-package last_line_of i686_installer bash scripts/package-windows.sh i686
stage windows-i686-installer bash tests/install/windows-installer.sh "$i686_installer"
stage windows-x86_64-build last_line_of build bash scripts/build-windows.sh x86_64

# One Wine server for every test program, kept running, and the prefix made
# before the first of them starts.
stage wine-start fresh_wine_prefix tests persistent
stage windows-tests bash -c 'cd "$1" && ctest --output-on-failure --parallel "$(nproc)" \
    --timeout 300' bash "$build"

stage windows-x86_64-package last_line_of installer bash scripts/package-windows.sh x86_64
stage windows-installer bash tests/install/windows-installer.sh "$installer"
stage windows-report bash tests/core/report/windows-report.sh "$installer"
stage windows-shell-entries bash tests/commands/shellentries/windows-shell-entries.sh \
    "$installer" "$build/kestrune_key_rights.exe" "$build/kestrune_link_tool.exe"
stage windows-user-rights bash tests/install/windows-user-rights.sh "$installer" \
    "$build/kestrune_key_rights.exe"
finish_stages 0
