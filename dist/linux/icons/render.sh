#!/usr/bin/env bash
# Renders the theme icons from kestrune.svg, a drawing of the program's own
# icon resources/kestrune.png (which is installed as the 64 px size as it is).
# Needs rsvg-convert (Debian: librsvg2-bin). The PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 128 256; do
    rsvg-convert --width "$size" --height "$size" kestrune.svg --output "kestrune-$size.png"
done
