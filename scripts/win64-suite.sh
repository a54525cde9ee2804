#!/bin/sh
# Builds the Windows game and its zip and runs their tests under wine:
#   scripts/win64-suite.sh [NATIVE_SDL2_BUILD]      (default build-sdl2, built first)
# The libraries come from scripts/win64-libs.sh (built once, then cached with the wine prefix);
# the game is cross-built on the SDL 2 backend into build-win64, and its zip takes its files
# from the native build. The tests: the simulation's, the golden replays through the Windows
# trace tool, the replays against the native trace tool, the zip's contents, and the game
# from the zip under wine in Xvfb with real key presses next to the native SDL 2 game.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:-$top/build-sdl2}" && pwd)
build=$top/build-win64
jobs=$(nproc)
if [ "$jobs" -gt 6 ]; then jobs=6; fi

"$top/scripts/setup.sh" xvfb xdotool x11-xserver-utils imagemagick unzip
[ -x "$native/run/quillvex" ] || { echo "win64-suite: no native game in $native/run" >&2; exit 1; }
started=$(date +%s)
prefix=$("$top/scripts/win64-libs.sh")
mkdir -p "$build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/win64-mingw.cmake" \
    -DQUILLVEX_WIN64_PREFIX="$prefix" -DQUILLVEX_SDL=2 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLVEX_NATIVE_BUILD="$native" > "$build/configure.log" 2>&1 ||
    { tail -n 30 "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$jobs"
# wine's server stays a few seconds after its last program; the suite ends after it, so that
# nothing it started outlives it.
wineprefix=$(sed -n 's/^QUILLVEX_WINEPREFIX:PATH=//p' "$build/CMakeCache.txt")
finish() {
    WINEPREFIX=$wineprefix timeout 30 wineserver -w ||
        echo "win64-suite: wine's server of $wineprefix still runs 30 s after the tests" >&2
}
trap finish EXIT
"$top/scripts/check-labels.sh" "$build"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 240
echo "win64-suite: $(wc -c < "$build/quillvex-win64.zip") bytes in quillvex-win64.zip;" \
    "$(($(date +%s) - started)) s"
