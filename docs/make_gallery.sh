#!/usr/bin/env bash
# Writes the README's gallery: one screenshot of every effect, taken by the program itself on the headless
# host with the default data set. Usage: docs/make_gallery.sh [build folder]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
gallery=$(cd "$(dirname "$0")" && pwd)/gallery
places=(2:10:poem 5:40:bands 7:32:blobs 10:40:credits 14:40:landscape 17:40:kaleidoscope 20:40:warp
        22:20:storyboard 30:20:two-pictures 33:20:greetings 35:40:square 39:30:sphere 41:8:end)
args=()
for place in "${places[@]}"; do
    args+=(--screenshot "${place%:*}:$gallery/${place##*:}.png")
done
"$build/src/korvex" --headless --data "$build/data" "${args[@]}" >/dev/null
ls -l "$gallery"
