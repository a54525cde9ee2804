#!/bin/sh
# Prints which layer of src/ includes which, one arrow a line, and fails on any arrow that
# points up. The layers, from the top: flow, then platform, gfx, sim, and base at the bottom;
# platform/sdl (shown as sdl), the one folder that knows which SDL the game is built on, lies
# under everything that calls SDL.
#   flow -> platform, gfx, sim, base, sdl
#   platform -> gfx, sim, base, sdl
#   gfx -> sim, base, sdl
#   sim -> base
set -eu
cd "$(dirname "$0")/../src"
allowed="flow:platform flow:gfx flow:sim flow:base flow:sdl platform:gfx platform:sim"
allowed="$allowed platform:base platform:sdl gfx:sim gfx:base gfx:sdl sim:base"
edges=$(grep -H -o '^#include "[a-z]*/[a-z]*' */*.cpp */*.h platform/sdl/*.cpp platform/sdl/*.h |
    sed 's#^platform/sdl/#sdl/#; s#:\#include "platform/sdl#:\#include "sdl/#' |
    sed 's#^\([a-z]*\)/[^:]*:\#include "\([a-z]*\)/.*#\1 \2#' | awk '$1 != $2' | sort -u)
status=0
echo "$edges" | while read -r from to; do
    [ -n "$from" ] || continue
    case " $allowed " in
        *" $from:$to "*) echo "$from -> $to" ;;
        *) echo "$from -> $to   <- not allowed"; exit 1 ;;
    esac
done || status=1
if [ "$status" -ne 0 ]; then
    echo "include graph: an arrow points up; see above" >&2
    exit 1
fi
# The simulation and the base build and run without SDL; the simulation's library gets no SDL
# include path either, so this only names the culprit sooner.
if grep -n '^#include [<"]SDL' sim/*.* base/*; then
    echo "include graph: the simulation and the base must not include SDL" >&2
    exit 1
fi
echo "include graph: every arrow points down"
