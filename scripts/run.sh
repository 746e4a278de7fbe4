#!/usr/bin/env bash
# Installs what is missing, builds and starts Kestrune (under Xvfb when there
# is no display). The program runs from the user's home folder, never from
# the checkout.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
cd "${HOME:-/tmp}" 2>/dev/null || cd /tmp
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$root/build/kestrune"
fi
exec "$root/build/kestrune"
