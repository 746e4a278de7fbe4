#!/usr/bin/env bash
# Start-up and memory of Kestrune against an empty Qt main window and a
# "label window" (a menu bar and one label), interleaved, on a sample suite,
# under Xvfb without a window manager: first without a session bus, then
# under one of its own (dbus-run-session). Built as Release in a build folder
# of its own.
#
# Usage: bench/startup.sh [--rounds N] [--kestrune PROGRAM] [--other PROGRAM]
#                         [release-build-dir]
#   default 11 rounds; the build folder build-release/ beside build/; the
#   Kestrune built there, or PROGRAM (another build of it, to compare);
#   --other measures a second build of Kestrune in the same rounds, as a
#   before and after of a change.
# The X display is a free one, or number $KESTRUNE_BENCH_DISPLAY.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
rounds=11
kestrune=
other=()
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds=$2; shift 2 ;;
        --kestrune) kestrune=$(realpath "$2"); shift 2 ;;
        --other) other=(--other "$(realpath "$2")"); shift 2 ;;
        *) break ;;
    esac
done
build_dir=${1:-$source_dir/build-release}
kestrune=${kestrune:-$build_dir/kestrune}

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

bash "$source_dir/scripts/install-deps.sh"
targets=(kestrune-reg bench_startup bench_anchor_empty_window bench_anchor_label_window)
[ "$kestrune" = "$build_dir/kestrune" ] && targets+=(kestrune)
if ! { cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DKESTRUNE_BENCH=ON &&
    cmake --build "$build_dir" --parallel 2 --target "${targets[@]}"; } >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    exit 1
fi

# The programs' own folders, apart from the user's.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
KESTRUNE_REG=$build_dir/kestrune-reg bash "$source_dir/scripts/sample-suite.sh" "$work/suite" \
    >/dev/null

# A display of its own, without a window manager.
if [ -n "${KESTRUNE_BENCH_DISPLAY:-}" ]; then
    Xvfb ":$KESTRUNE_BENCH_DISPLAY" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
    echo "$KESTRUNE_BENCH_DISPLAY" >"$work/display"
    sleep 1
else
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
fi
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb

programs=("$kestrune" "$build_dir/bench/startup/bench_anchor_empty_window"
    "$build_dir/bench/startup/bench_anchor_label_window")
bench=$build_dir/bench/startup/bench_startup
echo "Kestrune start-up: $kestrune, $(nproc) processors, display $DISPLAY"
env -u DBUS_SESSION_BUS_ADDRESS "$bench" --rounds "$rounds" --title "no session bus" \
    "${other[@]}" "${programs[@]}"
dbus-run-session -- "$bench" --rounds "$rounds" --title "session bus" "${other[@]}" \
    "${programs[@]}"
