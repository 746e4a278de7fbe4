#!/usr/bin/env bash
# Installs what is missing, builds and starts Kestrune (under Xvfb when there
# is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" build/kestrune
fi
exec build/kestrune
