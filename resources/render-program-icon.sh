#!/usr/bin/env bash
# Draws program.png, the icon the tabs show for a program file (a window with
# a title bar), with ImageMagick. The PNG is committed.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 48x48 xc:none \
    -fill '#f5f7fa' -stroke '#34495e' -strokewidth 1.5 -draw 'roundrectangle 3.5,6.5 44.5,41.5 2.5,2.5' \
    -stroke none -fill '#2e6db4' -draw 'rectangle 4.5,7.5 43.5,14.5' \
    -fill '#ffffff' -draw 'rectangle 37,9 40,12' \
    -fill '#9aa9b8' -draw 'rectangle 8,19 21,21' \
    -fill '#c3ccd6' -draw 'rectangle 8,25 39,27' -draw 'rectangle 8,31 33,33' \
    -define png:exclude-chunks=date,time -strip PNG32:program.png
