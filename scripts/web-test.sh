#!/bin/sh
# The browser port's stage of the test command: builds the page (scripts/web-build.sh), replays
# every golden trace with the simulation built for node, compares the frames of a scripted
# game in the page with the desktop's SDL 2 build's, and plays the page in Debian's Chromium
# with real key presses, touches and a stand-in pad (tests/web/browser/check.js):
#   scripts/web-test.sh [SDL2_BUILD]      (default build-sdl2, built first if needed)
# SDL2_BUILD is a native build on the SDL 2 backend: it lends the maze checker and the assets,
# and draws the desktop's frames. The page's screenshot goes to build-wasm/checks/page.png.
# It also holds the zip to the common web game hosts' limits (tests/web/host_zip.py), and
# plays the page as a phone would, by touch, offline and after a new build.
# Prints each check; fails on any miss.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
sdl2=${1:-$top/build-sdl2}
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
stage_start=$(date +%s)

WEB_TEST_PACKAGES="chromium python3 xvfb"
# Debian's node and npm, unless a node of another origin, which brings its own npm, is here.
command -v node >/dev/null || WEB_TEST_PACKAGES="$WEB_TEST_PACKAGES nodejs"
command -v npm >/dev/null || WEB_TEST_PACKAGES="$WEB_TEST_PACKAGES npm"
# shellcheck disable=SC2086
"$top/scripts/setup.sh" $WEB_TEST_PACKAGES >&2

cmake -S "$top" -B "$sdl2" -DQUILLVEX_SDL=2 >/dev/null
cmake --build "$sdl2" -j"$jobs" --target gen_mazes gen_icons assets web_frames quillvex-trace
"$top/scripts/web-build.sh" "$sdl2"
page=$top/build-web
wasm=$top/build-wasm
checks=$wasm/checks
rm -rf "$checks"
mkdir -p "$checks"

echo "-- The download"
total=0
gzipped=0
for f in "$page"/*; do
    total=$((total + $(stat -c %s "$f")))
    gzipped=$((gzipped + $(gzip -9c "$f" | wc -c)))
done
echo "web: the page is $total bytes, $gzipped gzipped (at most 3000000 and 1200000)"
if [ "$total" -gt 3000000 ] || [ "$gzipped" -gt 1200000 ]; then
    echo "web: the page is too large" >&2
    exit 1
fi

echo "-- The zip, as the common hosts of web games take it"
python3 "$top/tests/web/host_zip.py" "$top/quillvex-web.zip"
python3 "$top/tests/web/host_zip.py" --broken-copies "$top/quillvex-web.zip"

echo "-- The golden traces, replayed by the simulation built for node"
cases=0
while read -r name level seed input; do
    case "$name" in '#'* | '') continue ;; esac
    sh "$top/tests/golden/replay.sh" "$top/tests/golden/inputs/$input" "$top/tests/golden/$name.trace" \
        node --no-experimental-fetch "$wasm/quillvex-trace.js" "$level" "$seed"
    cases=$((cases + 1))
done < "$top/tests/golden/cases.txt"
echo "web: $cases golden traces replayed byte for byte under node"
sh "$top/tests/web/trace-lost-output.sh" "$sdl2/tools/quillvex-trace" "$wasm/quillvex-trace.js"

# puppeteer-core at the version the lockfile pins; it drives Debian's Chromium, never its own.
(cd "$top/tests/web/browser" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

# The servers are started by this shell itself, never inside $(...), whose subshell would keep
# their process ids from the list the exit trap ends.
servers=""
finish() {
    for pid in $servers; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap finish EXIT
# shellcheck disable=SC2034 # the name the bounded waits' messages begin with
who=web
# shellcheck disable=SC1091 # read by shellcheck with the test scripts
. "$top/tests/support/bounds.sh"
# serve FOLDER: starts a static server on 127.0.0.1; its port in port.
serve() {
    log=$checks/server-$(basename "$1").log
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" >"$log" 2>&1 &
    servers="$servers $!"
    port=""
    within 30 "port from the server of $1 ($log)" server_port "$log"
}
server_port() {
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$1" | head -n1)
    [ -n "$port" ]
}
serve "$page"
page_port=$port
serve "$wasm/frames"
frames_port=$port
# A copy of the page, which the browser checks play offline and build anew with one asset
# changed.
offline=$checks/offline-page
cp -r "$page" "$offline"
serve "$offline"
offline_port=$port

echo "-- The frames of a scripted game: the desktop's SDL 2 build at 32 bits against the page"
run_within 120 "the desktop's frames" "$checks/desktop-frames.txt" "$checks/desktop-frames.log" \
    "$sdl2/tests/web/web_frames" "$sdl2/run"
run_within 120 "the page's frames in Chromium" "$checks/page-frames.txt" \
    "$checks/page-frames.log" node "$top/tests/web/browser/frames.js" \
    "http://127.0.0.1:$frames_port/index.html"
cat "$checks/page-frames.log" >&2
python3 "$top/tests/web/compare_frames.py" "$checks/desktop-frames.txt" "$checks/page-frames.txt"

echo "-- The page in Chromium"
run_within 420 "the browser checks" - "$checks/check.log" \
    node "$top/tests/web/browser/check.js" "http://127.0.0.1:$page_port/index.html" "$checks" \
    "http://127.0.0.1:$offline_port/index.html" "$offline"
echo "web: the stage took $(($(date +%s) - stage_start)) s; the page's screenshot is $checks/page.png"
