#!/bin/sh
# Builds the game as a static browser page with emscripten, on the SDL 2 backend, against the
# libraries scripts/web-libs.sh builds from Debian's sources:
#   scripts/web-build.sh [NATIVE_BUILD]
# NATIVE_BUILD (default build) lends the maze checker, the icon painter and the thirteen
# assets; it is built first if needed. The page goes to build-web/ (index.html, quillvex.js,
# quillvex.wasm, the assets, the manifest and icons a phone installs it with, and sw.js, the
# worker that keeps the build for play offline) and zipped to quillvex-web.zip, ready for any
# static host; the CMake build lives in
# build-wasm/, which also holds quillvex-trace.js, the simulation's trace tool for node.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
native=${1:-$top/build}
wasm=$top/build-wasm
page=$top/build-web
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6

prefix=$("$top/scripts/web-libs.sh")
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EM_CACHE="$prefix/../emcache"
export EM_FROZEN_CACHE=1

if ! [ -x "$native/tools/gen_mazes" ] || ! [ -f "$native/run/repbeat.it" ] ||
    ! [ -x "$native/assets/gen_icons" ]; then
    cmake -S "$top" -B "$native" >/dev/null
    cmake --build "$native" -j"$jobs" --target gen_mazes assets gen_icons
fi
native=$(cd "$native" && pwd)

start=$(date +%s)
emcmake cmake -S "$top/web" -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUILLVEX_WEB_PREFIX="$prefix" -DQUILLVEX_NATIVE_BUILD="$native" >/dev/null
cmake --build "$wasm" -j"$jobs"

# emscripten's own SDL 1.2 in JavaScript has stand-ins for SDL_image and SDL_ttf; none may
# be in the page, where they would quietly take the place of the real libraries.
if grep -oE '(IMG|TTF)_[A-Za-z_]+' "$wasm/page/quillvex.js" | sort -u | grep .; then
    echo "web-build: quillvex.js holds JavaScript stand-ins for SDL_image or SDL_ttf" >&2
    exit 1
fi
if [ -e "$EM_CACHE/ports" ]; then
    echo "web-build: emcc reached for a port ($EM_CACHE/ports)" >&2
    exit 1
fi

rm -rf "$page" "$top/quillvex-web.zip"
cp -r "$wasm/page" "$page"
"$top/scripts/web-offline.sh" "$page"
(cd "$page" && python3 -m zipfile -c "$top/quillvex-web.zip" ./*)
echo "web-build: built in $(($(date +%s) - start)) s: $page and $top/quillvex-web.zip" >&2
for f in "$page"/*; do
    printf 'web-build: %-14s %8d bytes, %8d gzipped\n' "$(basename "$f")" "$(stat -c %s "$f")" \
        "$(gzip -9c "$f" | wc -c)" >&2
done
