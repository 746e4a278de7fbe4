#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the Linux build, then
# the whole program cross-built for Windows with mingw-w64 and its tests run
# under Wine. Prints each stage's wall time as it ends and all of them last
# (scripts/stages.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh
stage deps bash scripts/install-deps.sh
# The benchmarks are not run here: bench/*.sh build them in their folders.
stage linux-build bash scripts/build.sh -DKESTRUNE_BENCH=OFF
stage linux-tests bash -c 'cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure \
    --parallel "$(nproc)" --timeout 300'
bash scripts/test-windows.sh || finish_stages $?
finish_stages 0
