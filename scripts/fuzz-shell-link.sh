#!/usr/bin/env bash
# Builds the `.lnk` reader's libFuzzer target with clang (ASan + UBSan) in its
# own build folder and runs it. Usage: scripts/fuzz-shell-link.sh [seconds]
# (default 300). Findings land in build-fuzz-shell-link/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
build=build-fuzz-shell-link
target=fuzz_shell_link_reader

if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-dev >/dev/null 2>&1; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update
    "${as_root[@]}" apt-get install -y --no-install-recommends clang libclang-rt-dev
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DKESTRUNE_FUZZ=ON -DBUILD_TESTING=OFF \
    -DKESTRUNE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "$target" --parallel 2

corpus="$build/corpus"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
"$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$findings/" "$corpus" fuzz/seeds/shell_link_reader
