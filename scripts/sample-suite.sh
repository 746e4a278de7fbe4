#!/usr/bin/env bash
# Lays out a sample Sonavel suite in FOLDER, made of the PE test fixtures
# under the names the searches look for, and points Kestrune at it: the value
# Location in $XDG_CONFIG_HOME/kestrune/machine.reg (default ~/.config).
#
#   scripts/sample-suite.sh [--location-only | --files-only] FOLDER
#
# --files-only lays the files and writes nothing else (for a Windows suite,
# whose Location goes into Windows' own registry).
# Also seeds Orbisk's last used database and an .MP3 association with a
# sample player, but only where the store holds no such values yet; Location
# itself is always set. The store is written with kestrune-reg, through the
# same code Kestrune uses (its lock, its file format); a store that does not
# parse is left as it is. The tool is $KESTRUNE_REG, else build/kestrune-reg
# (built when missing), else kestrune-reg on the PATH.
set -euo pipefail

usage() {
    echo "usage: $0 [--location-only | --files-only] FOLDER" >&2
    exit 2
}

extras=1
store=1
case "${1:-}" in
    --location-only) extras=0 && shift ;;
    --files-only) extras=0 store=0 && shift ;;
esac
[ $# -eq 1 ] && [ -n "$1" ] || usage

fixtures="$(cd "$(dirname "$0")/../tests/fixtures/pe" && pwd)"
mkdir -p -- "$1"
folder="$(cd -- "$1" && pwd -P)"
case "$folder" in
    *$'\n'* | *$'\r'*)
        echo "$0: a folder name with a line break cannot be stored as Location" >&2
        exit 1
        ;;
esac

# Catalogue file name <- fixture, as the tests lay the suite too.
files=()
while read -r target source; do
    case "$target" in "" | "#"*) continue ;; esac
    files+=("$target $source")
done <"$fixtures/../sample-suite.txt"
if [ "$extras" = 1 ]; then
    # The player that .MP3 files open with; a name no search looks for.
    files+=("Player/mirondel-player.exe  commas/mirondel.exe")
fi
for entry in "${files[@]}"; do
    read -r target source <<<"$entry"
    mkdir -p -- "$(dirname -- "$folder/$target")"
    cp -- "$fixtures/$source" "$folder/$target"
done

if [ "$store" = 0 ]; then
    echo "Sample suite in $folder/"
    exit 0
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
reg="${KESTRUNE_REG:-}"
if [ -z "$reg" ]; then
    if [ -x "$root/build/kestrune-reg" ]; then
        reg="$root/build/kestrune-reg"
    elif command -v kestrune-reg >/dev/null; then
        reg="$(command -v kestrune-reg)"
    else
        cmake -S "$root" -B "$root/build" >/dev/null
        cmake --build "$root/build" --target kestrune-reg >/dev/null
        reg="$root/build/kestrune-reg"
    fi
fi

# KEY NAME VALUE: sets the text value; a store that refuses it stops the script.
set_value() {
    if ! "$reg" set "HKLM\\$1" "$2" string "$3"; then
        echo "$0: the store was not changed." >&2
        echo "Fix or move the file, or set Location with Kestrune's 'Change Sonavel Path...' (F8)." >&2
        exit 1
    fi
    echo "HKEY_LOCAL_MACHINE\\$1: ${2:-@} = $3"
}

# KEY NAME VALUE: sets it only where the store holds no such value yet.
seed_value() {
    local status=0
    "$reg" get "HKLM\\$1" "$2" >/dev/null 2>&1 || status=$?
    case "$status" in
        0) ;;
        1) set_value "$@" ;;
        *)
            "$reg" get "HKLM\\$1" "$2" >/dev/null || true
            echo "$0: the store was not changed." >&2
            exit 1
            ;;
    esac
}

set_value 'Software\Nalvor' Location "$folder/"
if [ "$extras" = 1 ]; then
    seed_value 'SOFTWARE\Nalvor\ORBISK' LastDataBasePath "$folder/Data/"
    seed_value 'SOFTWARE\Nalvor\ORBISK' LastDataBase music.db
    seed_value 'Software\Classes\.MP3' '' Sonavel.mp3
    seed_value 'Software\Classes\Sonavel.mp3' '' 'MP3 audio file (sample player)'
    seed_value 'Software\Classes\Sonavel.mp3\shell\Play\Command' '' \
        "\"$folder/Player/mirondel-player.exe\" \"%1\""
fi
echo "Sample suite in $folder/"
