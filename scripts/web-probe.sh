#!/bin/sh
# Proves the browser port's libraries in a browser: builds tests/web/probe.cpp against the
# archives scripts/web-libs.sh makes, with the game's own pictures, font and module, plays it
# in headless Chromium and takes a screenshot:
#   scripts/web-probe.sh [BUILD_DIR] [OUT_DIR]    (defaults build and BUILD_DIR/web-probe)
# BUILD_DIR is the native build that makes the assets (built first if needed). OUT_DIR gets
# the page, probe.js, probe.wasm and probe.png.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
out=${2:-$build/web-probe}
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6

prefix=$("$top/scripts/web-libs.sh")
"$top/scripts/setup.sh" chromium node-ws python3 >&2
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EM_CACHE="$prefix/../emcache"
export EM_FROZEN_CACHE=1
link_flags=$(cat "$prefix/link.flags")

if ! [ -f "$build/run/repbeat.it" ]; then
    cmake -S "$top" -B "$build" >/dev/null
    cmake --build "$build" -j"$jobs"
fi
rm -rf "$out"
mkdir -p "$out/files"
for f in floor.png wall.png robot.png ball.png discus-h.png discus-v.png font.ttf repbeat.it; do
    cp "$build/run/$f" "$out/files/"
done
cp "$top/tests/web/probe.html" "$out/index.html"

# Every archive by its path: a -l option would send emcc to its downloading ports. SDL 2's
# headers come first, before anything of emscripten's own SDL 1.2.
player=$(basename "$prefix")
lib=$prefix/lib
start=$(date +%s)
# shellcheck disable=SC2086,SC2016
em++ -std=c++17 -O2 -Wall -Wextra -Werror -Wshadow -sUSE_SDL=0 -I"$prefix/include/SDL2" -I"$prefix/include" \
    "$top/tests/web/probe.cpp" \
    "$lib/libSDL2_mixer.a" "$lib/lib$player.a" "$lib/libSDL2_ttf.a" "$lib/libfreetype.a" \
    "$lib/libSDL2_image.a" "$lib/libpng16.a" "$lib/libz.a" "$lib/libSDL2.a" \
    $link_flags -sALLOW_MEMORY_GROWTH=1 \
    '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=["$autoResumeAudioContext","$dynCall"]' \
    --embed-file "$out/files@/" -o "$out/probe.js"
echo "web-probe: linked in $(($(date +%s) - start)) s:" \
    "probe.wasm $(stat -c %s "$out/probe.wasm") bytes, probe.js $(stat -c %s "$out/probe.js") bytes" >&2

# emscripten's own SDL 1.2 in JavaScript has stand-ins for SDL_image and SDL_ttf; none may be
# in the page, where they would quietly take the place of the real libraries. (The link flags
# leave that JavaScript out, so a missing archive fails the link; this makes sure.)
if grep -oE '(IMG|TTF)_[A-Za-z_]+' "$out/probe.js" | sort -u | grep .; then
    echo "web-probe: probe.js holds JavaScript stand-ins for SDL_image or SDL_ttf" >&2
    exit 1
fi
if [ -e "$EM_CACHE/ports" ]; then
    echo "web-probe: emcc reached for a port ($EM_CACHE/ports)" >&2
    exit 1
fi

scratch=$(mktemp -d)
server=""
browser=""
finish() {
    [ -z "$browser" ] || kill "$browser" 2>/dev/null || true
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap finish EXIT

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$out" >"$scratch/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 50); do
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$scratch/server.log" | head -n1)
    [ -z "$port" ] || break
    sleep 0.1
done
[ -n "$port" ] || { echo "web-probe: the page server did not start" >&2; exit 1; }

sandbox=""
[ "$(id -u)" -ne 0 ] || sandbox="--no-sandbox"
# shellcheck disable=SC2086
chromium --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$scratch/profile" $sandbox \
    --autoplay-policy=no-user-gesture-required --window-size=640,480 \
    --remote-debugging-address=127.0.0.1 --remote-debugging-port=0 about:blank \
    >"$scratch/chromium.log" 2>&1 &
browser=$!
devtools=""
for _ in $(seq 100); do
    devtools=$(head -n1 "$scratch/profile/DevToolsActivePort" 2>/dev/null || true)
    [ -z "$devtools" ] || break
    sleep 0.1
done
[ -n "$devtools" ] || { echo "web-probe: Chromium opened no DevTools port" >&2; exit 1; }

if ! report=$(node "$top/tests/web/drive.js" "$devtools" "http://127.0.0.1:$port/index.html" \
    "$out/probe.png"); then
    tail -n 20 "$scratch/chromium.log" >&2
    exit 1
fi
echo "web-probe: $report" >&2
echo "web-probe: screenshot $out/probe.png" >&2
