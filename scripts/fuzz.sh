#!/usr/bin/env bash
# Builds one libFuzzer target with clang under ASan and UBSan in build-fuzz/
# and runs it for the given number of seconds (default 300).
#
#   scripts/fuzz.sh TARGET [seconds]
#
# TARGET is the name of a fuzz/*.cpp file (version_reader, shell_link_reader,
# ...). Seeds come from fuzz/seeds/TARGET/ where it exists, and for
# version_reader from the PE fixtures, their bare records and a small ELF
# object. Findings land in build-fuzz/findings/TARGET/.
set -euo pipefail
usage() {
    echo "usage: $0 TARGET [seconds]; targets:" $(cd "$(dirname "$0")/../fuzz" && ls *.cpp | sed 's/\.cpp$//') >&2
    exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage
target="$1"
seconds="${2:-300}"
cd "$(dirname "$0")/.."
[ -f "fuzz/$target.cpp" ] || usage
build=build-fuzz

if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-dev >/dev/null 2>&1; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update
    "${as_root[@]}" apt-get install -y --no-install-recommends clang libclang-rt-dev
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DKESTRUNE_FUZZ=ON -DBUILD_TESTING=OFF \
    -DKESTRUNE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "fuzz_$target" --parallel 2

seeds="$build/seeds/$target"
corpus="$build/corpus/$target"
findings="$build/findings/$target"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$findings"
[ -d "fuzz/seeds/$target" ] && cp fuzz/seeds/"$target"/* "$seeds/"
max_len=4096

version_reader_seeds() {
    max_len=8192
    for fixture in tests/fixtures/pe/*/*.exe tests/fixtures/pe/*/*.dll; do
        cp "$fixture" "$seeds/$(basename "$(dirname "$fixture")")-$(basename "$fixture")"
    done
    # The bare records of the fixtures, and one of them in an ELF object under
    # the section name our own executable uses.
    /usr/bin/python3 - "$seeds" tests/fixtures/pe/*/*.exe tests/fixtures/pe/*/*.dll <<'PYTHON'
import os, sys, pefile
out = sys.argv[1]
for path in sys.argv[2:]:
    pe = pefile.PE(path)
    for kind in getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None) and pe.DIRECTORY_ENTRY_RESOURCE.entries or []:
        if kind.id != 16:
            continue
        entry = kind.directory.entries[0].directory.entries[0].data.struct
        blob = pe.get_data(entry.OffsetToData, entry.Size)
        name = "-".join(path.split("/")[-2:]) + ".record"
        with open(os.path.join(out, name), "wb") as f:
            f.write(blob)
PYTHON
    local record
    record=$(ls "$seeds"/*all-fields*.record | head -1)
    {
        echo '__attribute__((section(".kestrune_version"), used))'
        echo 'const unsigned char record[] = {'
        od -An -v -tu1 "$record" | sed 's/\([0-9]\+\)/\1,/g'
        echo '};'
    } >"$build/seed_record.c"
    cc -c "$build/seed_record.c" -o "$seeds/own_record.o"
}
if declare -F "${target}_seeds" >/dev/null; then
    "${target}_seeds"
fi

"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds"
