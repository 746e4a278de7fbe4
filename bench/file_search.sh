#!/bin/sh
# Runs the file-search benchmark on a small and a large tree: the second run
# gives the ratio to find and the user-interface lateness at full size; the
# peak RSS of the two shows that memory does not grow with the tree.
#
# Usage: bench/file_search.sh [build-dir]   (tree location: $KESTRUNE_BENCH_DIR)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build}
cmake --build "$build_dir" --target bench_file_search -j2 >/dev/null
for folders in 20000 100000; do
    echo "== $folders leaf folders =="
    "$build_dir/bench/bench_file_search" "$folders"
done
