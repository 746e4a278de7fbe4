#!/usr/bin/env bash
# Rebuilds the PE fixtures in tests/fixtures/pe from their .rc sources with
# the MinGW-w64 cross tools (Debian: apt-get install mingw-w64). The built
# files are committed; only this script needs the cross tools.
set -euo pipefail
cd "$(dirname "$0")/../tests/fixtures/pe"

# folder  output  bits  kind   (the .rc source, if any, is <folder>/<output stem>.rc)
fixtures=(
    "all-fields            orbisk.exe    32 exe"
    "no-record             vendrix.exe   32 exe"
    "no-resources          quenta.exe    32 exe"
    "two-translations      talvano.exe   32 exe"
    "unmatched-translation quenta.exe    32 exe"
    "no-translation        sleevit.exe   32 exe"
    "commas                mirondel.exe  32 exe"
    "dll64                 lumeric.dll   64 dll"
    "user-950              user.exe      32 exe"
    "user-1998             user.exe      32 exe"
    "private-build         sleevit.exe   32 exe"
    "flags-outside-mask    mirondel.exe  64 exe"
    "winamp                winamp.exe    32 exe"
    "winamp-capitals       winamp.exe    32 exe"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {
    local folder=$1 output=$2 bits=$3 kind=$4
    local prefix entry flags=(-Os -nostdlib -s -Wl,--no-insert-timestamp)
    if [ "$bits" = 32 ]; then prefix=i686-w64-mingw32; else prefix=x86_64-w64-mingw32; fi
    case "$bits/$kind" in
        32/exe) entry=_start ;;
        64/exe) entry=start ;;
        32/dll) entry=_DllMain@12 ;;
        64/dll) entry=DllMain ;;
    esac
    [ "$kind" = dll ] && flags+=(-shared -DFIXTURE_DLL)

    local objects=("$work/entry.o")
    "$prefix-gcc" "${flags[@]}" -c entry.c -o "$work/entry.o"
    local source="$folder/${output%.*}.rc"
    if [ -f "$source" ]; then
        "$prefix-windres" -O coff "$source" -o "$work/resource.o"
        objects+=("$work/resource.o")
    fi
    "$prefix-gcc" "${flags[@]}" -e "$entry" "${objects[@]}" -o "$folder/$output"
    echo "built $folder/$output ($(stat -c %s "$folder/$output") bytes)"
}

for fixture in "${fixtures[@]}"; do
    # shellcheck disable=SC2086
    build $fixture
done
