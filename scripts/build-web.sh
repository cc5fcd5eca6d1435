#!/usr/bin/env bash
# Builds the show for the web into build-web/site/: the page, the show's WebAssembly and its JavaScript,
# the page's libopenmpt, the data set and the song. Installs what it needs first (Debian's emscripten and
# chromium, the npm packages pinned in web/package-lock.json into build-web/npm/).
#   scripts/build-web.sh [NATIVE_BUILD_DIR]   the data set is taken from NATIVE_BUILD_DIR/data (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
native="${1:-build}"
out=build-web

packages=(emscripten node-acorn nodejs chromium)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then missing+=("$p"); fi
done
if ! command -v npm >/dev/null; then missing+=(npm); fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "build-web: installing ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for f in korvex.dat elv.fnt korvex4.xm; do
    if [ ! -f "$native/data/$f" ]; then
        echo "build-web: $native/data/$f is missing: build the native program first (cmake --build $native)" >&2
        exit 1
    fi
done

# npm packages, exactly the locked versions.
mkdir -p "$out/npm"
cp web/package.json web/package-lock.json "$out/npm/"
if ! cmp -s web/package-lock.json "$out/npm/node_modules/.package-lock.json.installed" 2>/dev/null; then
    (cd "$out/npm" && npm ci --no-audit --no-fund --loglevel=error)
    cp web/package-lock.json "$out/npm/node_modules/.package-lock.json.installed"
fi

# Debian's emscripten runs its JavaScript tools with Debian's node modules.
export NODE_PATH=/usr/share/nodejs
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S src/platform/web -B "$out/obj" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$out/obj" -j2

site="$out/site"
mkdir -p "$site"
cp web/index.html web/page.js web/page.css web/song-worklet.js "$site/"
cp "$out/obj/korvex.js" "$out/obj/korvex.wasm" "$site/"
cp "$out/npm/node_modules/chiptune3/libopenmpt.worklet.js" "$site/"
cp "$out/npm/node_modules/chiptune3/LICENSE" "$site/libopenmpt.worklet.LICENSE"
cp "$native/data/korvex.dat" "$native/data/elv.fnt" "$native/data/korvex4.xm" "$site/"
echo "build-web: the site is in $site (serve it: python3 -m http.server -d $site)"
