#!/bin/sh
# Prints which layer of src/ includes which, one arrow a line, and fails on any arrow the
# layers do not allow. Each folder of src/ is one layer; from the top:
#
#                 flow
#               /      \
#         platform      gfx
#               \      /   \
#                 port      sim
#                  |         |
#                system      |
#                   \       /
#                     base
#
# A layer may include any layer below it on its own branch; platform and gfx, side by side,
# never include each other, and the simulation knows nothing of the port or the system.
set -eu
cd "$(dirname "$0")/../src"
allowed="flow:platform flow:gfx flow:port flow:system flow:sim flow:base"
allowed="$allowed platform:port platform:system platform:base"
allowed="$allowed gfx:port gfx:system gfx:sim gfx:base"
allowed="$allowed port:system port:base system:base sim:base"
edges=$(grep -H -o '^#include "[a-z]*/[a-z]*' */*.cpp */*.h |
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
    echo "include graph: an arrow the layers do not allow; see above" >&2
    exit 1
fi
# The simulation, the system calls and the base build and run without SDL; the simulation's
# library gets no SDL include path either, so this only names the culprit sooner.
if grep -n '^#include [<"]SDL' sim/*.* base/* system/*; then
    echo "include graph: the simulation, the system and the base must not include SDL" >&2
    exit 1
fi
# The simulation's users see its face: sim/sim.h (the World, a level, a tick) and sim/rules.h
# (the arithmetic of an attempt); its tables and movement tests stay inside it.
inside=$(grep -n '^#include "sim/' */*.cpp */*.h ../tools/trace.cpp ../bench/*.cpp ../bench/*.h |
    grep -v '^sim/' | grep -v '"sim/sim.h"' | grep -v '"sim/rules.h"' || true)
if [ -n "$inside" ]; then
    echo "$inside"
    echo "include graph: outside the simulation, include sim/sim.h or sim/rules.h" >&2
    exit 1
fi
echo "include graph: every arrow is one the layers allow"
