#!/usr/bin/env bash
# Writes the storyboard's pictures for a person to judge: contact sheets of its blocks (pages, bubbles, cast)
# and of the other pictures the cast appears in, screenshots of the show at each page and each bubble with
# its speaker, and of the landscape and the end picture with their characters, taken by the program itself
# on the headless host. TAG names the set (e.g. "before" or "after"); GENERATOR is the korvex-data program whose
# data set is shown (default: the build's). Needs ImageMagick (montage, convert).
# Usage: docs/art/make_storyboard.sh [build folder] [TAG] [GENERATOR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tag=${2:-after}
generator=${3:-$build/tools/data/korvex-data}
art=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
trap 'rm -rf "$work"' EXIT

"$generator" --export "$work/export" >/dev/null
"$generator" "$work/data" >/dev/null
cp "$build/data/korvex4.xm" "$work/data/"

# Contact sheets: the text pages at their size, the dialogue and the cast enlarged so pixels show.
montage -label '%t' "$work"/export/block1[2-7].png -tile 3x -geometry +4+4 -background '#303030' \
    -fill '#c0c0c0' -font "$font" "$art/storyboard-pages-$tag.png"
convert "$work/export/block15.png" -crop 320x185+0+0 +repage -filter point -resize 200% \
    "$art/bubbles-block15-$tag.png"
montage -font "$font" "$work"/export/block1[89].png "$work"/export/block2[01].png -tile 4x -geometry +4+4 \
    -background '#303030' -filter point -resize 200% "$art/cast-$tag.png"

montage -font "$font" "$work"/export/block09.png "$work"/export/block10.png -tile 2x -geometry +4+4 \
    -background '#303030' "$art/cast-scenes-$tag.png"

# Screenshots of the show: each page when its last line has faded in, and each bubble with its speaker.
pages=(22:20 23:20 23:36 23:52 23:62 24:62 25:14 27:20 27:36 27:52 27:62 28:60)
bubbles=(25:30 25:46 25:62 26:14 26:30 26:46 26:62)
args=()
for at in "${pages[@]}" "${bubbles[@]}"; do args+=(--screenshot "$at:$work/shot-${at/:/-}.png"); done
(cd "$work" && "$build/src/korvex" --headless --data "$work/data" --start 22 "${args[@]}" --key-at 28:62 \
    >/dev/null)
label() { for at in "$@"; do echo "-label" "$at" "$work/shot-${at/:/-}.png"; done; }
# shellcheck disable=SC2046
montage $(label "${pages[@]}") -tile 3x -geometry +4+4 -background '#303030' -fill '#c0c0c0' -font "$font" \
    "$art/storyboard-show-$tag.png"
# shellcheck disable=SC2046
montage $(label "${bubbles[@]}") -tile 2x -geometry +4+4 -background '#303030' -fill '#c0c0c0' -font "$font" \
    "$art/bubbles-show-$tag.png"
(cd "$work" && "$build/src/korvex" --headless --data "$work/data" --start 12 \
    --screenshot "14:40:$work/landscape.png" --key-at 14:41 >/dev/null)
(cd "$work" && "$build/src/korvex" --headless --data "$work/data" --start 41 \
    --screenshot "41:8:$work/end.png" --key-at 41:9 >/dev/null)
montage -font "$font" -label 14:40 "$work/landscape.png" -label 41:8 "$work/end.png" -tile 2x -geometry +4+4 \
    -background '#303030' -fill '#c0c0c0' "$art/cast-show-$tag.png"
ls -l "$art"/*-"$tag".png
