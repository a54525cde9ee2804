#!/bin/sh
# Draws the same frames with the SDL 1.2 build and with the SDL 2 build and compares the
# display's pixels: the maze, the pictures, the lives and the panels must be identical; the
# panel text (drawn by SDL_ttf, a different library on each) may differ, and the count of its
# differing pixels is printed.
#   backends_match.sh SDL12_SNAPSHOT SDL12_RUN SDL2_SNAPSHOT SDL2_RUN
set -eu
[ $# -eq 4 ] || { echo "usage: $0 SDL12_SNAPSHOT SDL12_RUN SDL2_SNAPSHOT SDL2_RUN" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
who=backends_match
# shellcheck source=../support/bounds.sh
. "$(dirname "$0")/../support/bounds.sh"
status=0
frames=0
for depth in 16 24; do
    for level in 1 7 51 58; do
        run_within 60 "the SDL 1.2 build's level $level at $depth bits" "$work/one.out" \
            "$work/one.err" "$1" "$2" "$work/one.raw" "$level" "$depth"
        run_within 60 "the SDL 2 build's level $level at $depth bits" "$work/two.out" \
            "$work/two.err" "$3" "$4" "$work/two.raw" "$level" "$depth"
        # The text strips: "LEVEL n" in the left panel and the clock in the right one, both
        # in the rows from 24 to 51 (the small font's line).
        report=$(cmp -l "$work/one.raw" "$work/two.raw" | awk -v header="$(head -n1 "$work/one.raw" | wc -c)" \
            -v line="$(head -n1 "$work/one.raw")" '
            BEGIN { split(line, f, " "); w = f[1]; bpp = f[3] }
            {
                k = $1 - 1 - header
                if (k < 0) { header_diff++; next }
                p = int(k / bpp); x = p % w; y = int(p / w)
                if (p == last) next
                last = p
                if (y >= 24 && y < 52 && (x < 92 || x >= 548)) text++; else other++
            }
            END { printf "%d %d %d", other + 0, text + 0, header_diff + 0 }')
        other=${report%% *}
        rest=${report#* }
        text=${rest%% *}
        head_diff=${rest#* }
        frames=$((frames + 1))
        echo "level $level at $depth bits: $other pixels differ outside the text, $text in it"
        if [ "$other" -ne 0 ] || [ "$head_diff" -ne 0 ]; then
            echo "backends_match: level $level at $depth bits differs outside the text" >&2
            status=1
        fi
    done
done
echo "backends_match: $frames frames compared"
exit "$status"
