#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the Linux build, then
# the whole program cross-built for Windows with mingw-w64 and its tests run
# under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
bash scripts/test-windows.sh
