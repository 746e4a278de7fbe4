#!/bin/sh
# Runs the file-search benchmark: the program's seven searches against find
# on a large tree (laid once and kept below $KESTRUNE_BENCH_DIR, default
# /var/tmp/kestrune-bench), idle and beside busy loops, and F8 while the
# searches run, with the lateness of the window's thread.
#
# Usage: bench/file_search.sh [build-dir] [warm-rounds] [cold-rounds]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build}
# The test build leaves the benchmarks out: this build folder takes them in.
cmake -S "$source_dir" -B "$build_dir" -DKESTRUNE_BENCH=ON >/dev/null
cmake --build "$build_dir" --target bench_file_search -j2 >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build_dir/bench/bench_file_search" "${2:-5}" "${3:-3}"
