#!/bin/sh
# Rewrites the golden traces after an intended change of the simulation:
#   scripts/update-golden-traces.sh [BUILD_DIR]   (default: build)
# Review the diff of tests/golden/*.trace before committing it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
trace="${1:-$top/build}/tools/quillvex-trace"
[ -x "$trace" ] || { echo "no $trace: build the quillvex-trace target first" >&2; exit 1; }
golden="$top/tests/golden"
grep -v '^#' "$golden/cases.txt" | while read -r name level seed input; do
    [ -n "$name" ] || continue
    "$trace" "$level" "$seed" < "$golden/inputs/$input" > "$golden/$name.trace"
    echo "$name: $(wc -l < "$golden/$name.trace") ticks"
done
