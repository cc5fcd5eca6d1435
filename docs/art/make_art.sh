#!/usr/bin/env bash
# Writes the before/after sheets of the redrawn ball, band picture, caption font and credits preview into
# docs/art/: the blocks as the generator exports them and the effects that use them as the program shows
# them (headless screenshots). "Before" is the data set of an earlier commit, built in a scratch worktree.
# Usage: docs/art/make_art.sh [build folder] [before commit]   (needs git, cmake, ninja and ImageMagick)
# The default "before" is the last commit with the old ball, band floor, font and credits preview.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
before_ref=${2:-16ef9a85ec50776287ba18c510e8ef67eab4c448}
art=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$art/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "make_art: building the generator at $before_ref"
mkdir "$scratch/tree"
git -C "$repo" archive "$before_ref" | tar -x -C "$scratch/tree"
cmake -S "$scratch/tree" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$scratch/build" --target korvex-data -j2 >/dev/null

# Both data sets, as files for the program and as exported pictures.
for side in before after; do
    tool="$build/tools/data/korvex-data"
    [ "$side" = before ] && tool="$scratch/build/tools/data/korvex-data"
    mkdir -p "$scratch/$side/data" "$scratch/$side/export" "$scratch/$side/shots"
    "$tool" "$scratch/$side/data" >/dev/null
    "$tool" --export "$scratch/$side/export" >/dev/null
    cp "$build/data/korvex4.xm" "$scratch/$side/data/"
done

# Screenshots of the effects at song places (order:row), one headless run per effect from its start.
shoot() {  # side start places...
    local side=$1 start=$2
    shift 2
    local args=() last=""
    for place in "$@"; do
        args+=(--screenshot "$place:$scratch/$side/shots/${place/:/-}.png")
        last=$place
    done
    local order=${last%:*} row=${last#*:}
    "$build/src/korvex" --headless --data "$scratch/$side/data" --start "$start" "${args[@]}" \
        --key-at "$order:$((row + 1))" >/dev/null
}
ball=(37:16 38:0 39:8 40:40)
turn=(38:2 38:4 38:6 38:8 38:10 38:12)
bands=(4:40 5:40)
poem=(0:40 1:8 2:8 2:40)
credits=(10:58 11:10 11:40)
greetings=(33:20 34:40)
for side in before after; do
    shoot "$side" 37 "${ball[@]}"
    shoot "$side" 37 "${turn[@]}"
    shoot "$side" 4 "${bands[@]}"
    shoot "$side" 0 "${poem[@]}"
    shoot "$side" 10 "${credits[@]}"
    shoot "$side" 33 "${greetings[@]}"
done

# A sheet: a row of "before" pictures over a row of "after" pictures, each enlarged by `scale`.
sheet() {  # output scale columns pictures...
    local output=$1 scale=$2 columns=$3
    shift 3
    local tiles=()
    for side in before after; do
        for picture in "$@"; do
            tiles+=(-label "$side: $(basename "$picture" .png)" "$scratch/$side/$picture")
        done
    done
    montage -font DejaVu-Sans -pointsize 11 -background '#282830' -fill '#e0e0e0' "${tiles[@]}" \
        -filter point -resize "$scale%" -tile "${columns}x" -geometry +4+4 "$art/$output"
}
shots() { for place in "$@"; do echo "shots/${place/:/-}.png"; done; }
# shellcheck disable=SC2046
{
    sheet ball-blocks.png 200 2 export/block05.png export/ball_tables.png
    sheet ball-frames.png 100 4 $(shots "${ball[@]}")
    sheet bands-block.png 200 1 export/block11.png
    sheet bands-frames.png 200 2 $(shots "${bands[@]}")
    sheet font-sheet.png 200 1 export/font.png
    sheet font-poem.png 100 4 $(shots "${poem[@]}")
    sheet font-credits-greetings.png 100 5 $(shots "${credits[@]}") $(shots "${greetings[@]}")
}
# The ball turning: six shots two song rows apart, before and after.
sheet ball-turning.png 100 6 $(shots "${turn[@]}")
# The new height picture as the ball's effect reads it (rows of 255 bytes): a moon's map, wrapping sideways.
montage -font DejaVu-Sans -pointsize 11 -background '#282830' -fill '#e0e0e0' \
    -label "after: block05_as_read" "$scratch/after/export/block05_as_read.png" \
    -filter point -resize 200% -geometry +4+4 "$art/ball-heights-as-read.png"
# The credits preview: the old export had one page; the new one has the show's three.
montage -font DejaVu-Sans -pointsize 11 -background '#282830' -fill '#e0e0e0' \
    -label "before: preview_credits" "$scratch/before/export/preview_credits.png" \
    -label "after: preview_credits" "$scratch/after/export/preview_credits.png" \
    -label "after: preview_credits_gfx" "$scratch/after/export/preview_credits_gfx.png" \
    -label "after: preview_credits_music" "$scratch/after/export/preview_credits_music.png" \
    -tile 4x -geometry +4+4 "$art/credits-preview.png"
ls -l "$art"/ball-*.png "$art"/bands-*.png "$art"/font-*.png "$art"/credits-*.png
