#!/usr/bin/env bash
# Packs kestrune.ico, the programs' and the installer's icon, from the
# program's own picture at every size it is drawn in: resources/kestrune.png
# (64 px) and the theme icons of dist/linux/icons/ (16 to 256 px). With
# ImageMagick, which stores the 256 px image as PNG and the others as
# bitmaps, as Windows Vista and later read them. The icon is committed.
set -euo pipefail
cd "$(dirname "$0")"
icons=../linux/icons
convert "$icons/kestrune-16.png" "$icons/kestrune-24.png" "$icons/kestrune-32.png" \
    "$icons/kestrune-48.png" ../../resources/kestrune.png "$icons/kestrune-128.png" \
    "$icons/kestrune-256.png" kestrune.ico
