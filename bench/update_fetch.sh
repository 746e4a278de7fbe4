#!/usr/bin/env bash
# The update check's download on Qt Network against the HTTP/1.0 client it
# replaced (kept as the anchor in bench/update_fetch/), on a server on
# 127.0.0.1; then, with --bounds, the real bounds against a silent and a
# trickling server (about 90 seconds). Built as Release in build-release/
# beside build/, as bench/startup.sh builds.
#
# Usage: bench/update_fetch.sh [--rounds N] [--cache FOLDER] [--bounds]
#   --cache FOLDER: where version.ini and Head.txt are written (default: a
#   new folder in the system's temp folder), to measure another file system.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTRUNE_BENCH_BUILD:-$source_dir/build-release}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DKESTRUNE_BENCH=ON &&
    cmake --build "$build_dir" --parallel 2 --target bench_update_fetch; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
"$build_dir/bench/update_fetch/bench_update_fetch" "$@"
