#!/usr/bin/env bash
# Draws the program's button pictures in glyphs/ with ImageMagick, each at
# 16 x 16 and, for displays scaled to 150% and 200%, at 24 x 24
# (NAME@1.5x.png) and 32 x 32 (NAME@2x.png) from the same drawing.
# The tool bar's: a folder with the verb's mark for the folder verbs, a
# database for the .DB association, each with a green plus to add or a red
# minus to remove; a folder of programs, a globe, a folder with a tick for
# the check of the shell entries and a closing cross. The
# suite-location dialog's: a plain folder. The PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/glyphs"

folder=(-fill '#f0c24f' -stroke '#9a6b12' -strokewidth 1
    -draw 'path "M 0.5,2.5 L 5.5,2.5 L 7,4.5 L 13.5,4.5 L 13.5,13.5 L 0.5,13.5 Z"')
database=(-fill '#b8c7d9' -stroke '#3d5a80' -strokewidth 1
    -draw 'path "M 1.5,3.5 L 1.5,12 A 5,2 0 0 0 11.5,12 L 11.5,3.5"'
    -draw 'ellipse 6.5,3.5 5,2 0,360'
    -fill none -draw 'path "M 1.5,7.5 A 5,2 0 0 0 11.5,7.5"')
# The verbs' marks, drawn on the folder.
import_mark=(-stroke '#1f5fae' -strokewidth 1.6 -draw 'line 5,6 5,10.5'
    -fill '#1f5fae' -stroke none -draw 'polygon 2.5,9 7.5,9 5,12')
compare_mark=(-stroke none -fill '#1f5fae' -draw 'rectangle 2,6.5 4,11.5' -draw 'rectangle 6,8 8,11.5')
lumeric_mark=(-fill '#d9534f' -stroke '#8b2320' -strokewidth 0.8
    -draw 'polygon 2,7 6,7 8.5,9.5 6,12 2,12' -fill white -stroke none -draw 'circle 3.6,9.5 3.6,10.4')
plus=(-fill '#2e9b3c' -stroke '#1b6425' -strokewidth 1 -draw 'circle 11.5,11.5 11.5,7.5'
    -stroke white -strokewidth 1.6 -draw 'line 9,11.5 14,11.5' -draw 'line 11.5,9 11.5,14')
# A tick: the shell entries checked.
tick=(-fill '#2e9b3c' -stroke '#1b6425' -strokewidth 1 -draw 'circle 11.5,11.5 11.5,7.5'
    -fill none -stroke white -strokewidth 1.6 -draw 'polyline 9.3,11.6 11,13.3 13.8,9.6')
minus=(-fill '#d23b32' -stroke '#8b1c16' -strokewidth 1 -draw 'circle 11.5,11.5 11.5,7.5'
    -stroke white -strokewidth 1.6 -draw 'line 9,11.5 14,11.5')
programs=(-stroke '#2c3e50' -strokewidth 1 -fill white -draw 'rectangle 2.5,6.5 6.5,11.5'
    -draw 'rectangle 8.5,6.5 12.5,11.5' -fill '#2e6db4' -stroke none
    -draw 'rectangle 3,7 6,8.5' -draw 'rectangle 9,7 12,8.5')
globe=(-fill '#5aa0e0' -stroke '#1f4f8a' -strokewidth 1 -draw 'circle 8,8 8,1.5'
    -fill none -stroke '#1f4f8a' -strokewidth 0.8 -draw 'ellipse 8,8 3,6.5 0,360'
    -draw 'line 1.5,8 14.5,8' -draw 'line 2.5,5 13.5,5' -draw 'line 2.5,11 13.5,11'
    -fill '#2e9b3c' -stroke white -strokewidth 0.8 -draw 'polygon 12,8.5 15.5,12 13.5,12 13.5,15.5 10.5,15.5 10.5,12 8.5,12')
cross=(-fill '#d23b32' -stroke '#8b1c16' -strokewidth 1 -draw 'roundrectangle 1.5,1.5 14.5,14.5 2,2'
    -stroke white -strokewidth 2 -draw 'line 5,5 11,11' -draw 'line 11,5 5,11')

# draw NAME DRAWING...: the drawing is in the coordinates of 16 x 16; the
# larger sizes scale it, strokes with it, rather than enlarge its pixels.
draw() {
    local name=$1
    shift
    picture "$name.png" 16 "$@"
    picture "$name@1.5x.png" 24 -affine 1.5,0,0,1.5,0,0 "$@"
    picture "$name@2x.png" 32 -affine 2,0,0,2,0,0 "$@"
}
picture() {
    local file=$1 size=$2
    shift 2
    convert -size "${size}x$size" xc:none "$@" -define png:exclude-chunks=date,time -strip "PNG32:$file"
}

draw add-import "${folder[@]}" "${import_mark[@]}" "${plus[@]}"
draw add-compare "${folder[@]}" "${compare_mark[@]}" "${plus[@]}"
draw add-lumeric "${folder[@]}" "${lumeric_mark[@]}" "${plus[@]}"
draw remove-import "${folder[@]}" "${import_mark[@]}" "${minus[@]}"
draw remove-compare "${folder[@]}" "${compare_mark[@]}" "${minus[@]}"
draw remove-lumeric "${folder[@]}" "${lumeric_mark[@]}" "${minus[@]}"
draw associate-db "${database[@]}" "${plus[@]}"
draw remove-db "${database[@]}" "${minus[@]}"
draw program-group "${folder[@]}" "${programs[@]}"
draw version-checker "${globe[@]}"
draw check-entries "${folder[@]}" "${tick[@]}"
draw close "${cross[@]}"
draw folder "${folder[@]}"
