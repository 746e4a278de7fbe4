#!/usr/bin/env bash
# The shell-entry check against the report it builds on: `kestrune --check`
# and `kestrune --report` on the same sample suite, with the entries the
# commands make in the store, timed in turns for N rounds (interleaved, so a
# busy machine weighs on both alike); prints their medians and the ratio
# (goal: --check at most 1.1x --report). Then how soon the window's list of
# entries shows once the inventory is done (bench_shell_entries).
#
# Usage: bench/shell_entries.sh [build-dir] [rounds]   (default build/, 21)
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build}
rounds=${2:-21}
# The test build leaves the benchmarks out: this build folder takes them in.
cmake -S "$source_dir" -B "$build_dir" -DKESTRUNE_BENCH=ON >/dev/null
cmake --build "$build_dir" --target kestrune kestrune-reg bench_shell_entries -j2 >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" KESTRUNE_REG="$build_dir/kestrune-reg"
unset DISPLAY WAYLAND_DISPLAY
suite="$home/Suite"
bash "$source_dir/scripts/sample-suite.sh" "$suite" >/dev/null

# What the add commands write: the three verbs, the association, and a
# profile whose folders hold the links' places.
reg="$build_dir/kestrune-reg"
classes='HKLM\Software\Classes'
for verb in "Import in ORBISK|orbisk.exe|/i " "Compare with ORBISK|orbisk.exe|/c " \
    "Open in Lumeric|lumeric.exe|"; do
    name=${verb%%|*} rest=${verb#*|}
    file=${rest%%|*} switch=${rest#*|}
    "$reg" set "$classes\\Folder\\Shell\\$name" EditFlags binary 01000000
    "$reg" set "$classes\\Folder\\Shell\\$name\\Command" @ string "\"$suite/$file\" $switch\"%1\""
done
"$reg" set "$classes\\.db" @ string ORBISK_File
"$reg" set "$classes\\ORBISK_File\\Shell\\Open\\Command" @ string "\"$suite/orbisk.exe\" \"%1\""
folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
mkdir -p "$home/Desktop" "$home/AppData/Microsoft/Internet Explorer/Quick Launch" "$home/Programs"
"$reg" set "$folders" Desktop string "$home/Desktop"
"$reg" set "$folders" AppData string "$home/AppData"
"$reg" set "$folders" Programs string "$home/Programs"

python3 - "$build_dir/kestrune" "$rounds" <<'PY'
import statistics, subprocess, sys, time
program, rounds = sys.argv[1], int(sys.argv[2])
runs = {"--report": [], "--check": []}
for _ in range(rounds):
    for option in runs:
        start = time.perf_counter()
        subprocess.run([program, option, "--format", "json"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        runs[option].append(time.perf_counter() - start)
report, check = (statistics.median(runs[o]) * 1000 for o in ("--report", "--check"))
print(f"kestrune --report: median {report:.1f} ms; kestrune --check: median {check:.1f} ms; "
      f"ratio {check / report:.2f}x over {rounds} interleaved rounds (goal: at most 1.1x)")
PY
# The offscreen platform's notes on window hints are no news here.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$home" \
    "$build_dir/bench/bench_shell_entries" "$rounds" 2> >(grep -v propagateSizeHints >&2)
