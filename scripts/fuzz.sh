#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan and UBSan in build-fuzz/
# and runs fuzz_version_reader for the given number of seconds (default 300),
# seeded with the PE fixtures, bare records and a small ELF object.
# Needs clang and libclang-rt-14-dev (Debian 12).
set -euo pipefail
seconds=${1:-300}
cd "$(dirname "$0")/.."
build=build-fuzz

if ! command -v clang++ >/dev/null; then
    echo "fuzz.sh needs clang: apt-get install clang libclang-rt-14-dev" >&2
    exit 1
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DKESTRUNE_FUZZ=ON -DBUILD_TESTING=OFF \
    -DKESTRUNE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_version_reader -j2

seeds="$build/seeds/version_reader"
corpus="$build/corpus/version_reader"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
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
record=$(ls "$seeds"/*all-fields*.record | head -1)
{
    echo '__attribute__((section(".kestrune_version"), used))'
    echo 'const unsigned char record[] = {'
    od -An -v -tu1 "$record" | sed 's/\([0-9]\+\)/\1,/g'
    echo '};'
} > "$build/seed_record.c"
cc -c "$build/seed_record.c" -o "$seeds/own_record.o"

"$build/fuzz/fuzz_version_reader" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
    "$corpus" "$seeds"
