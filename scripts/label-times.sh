#!/bin/sh
# Times each label's tests on two cores, as docs/figures.md gives them: the build ready, ctest
# -j2 pinned to the first two cores with taskset, one label after another:
#   scripts/label-times.sh [BUILD]     (default build; a native build, all its tests built)
# Prints the table's rows; a label whose run fails stops the script with ctest's status.
set -eu
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
echo "| Label | Tests | Seconds, ctest -j2 on two cores |"
echo "|---|---|---|"
for label in unit assets display slow package; do
    n=$(ctest --test-dir "$build" -N -L "^$label\$" | sed -n 's/^Total Tests: //p')
    start=$(date +%s)
    taskset -c 0,1 ctest --test-dir "$build" -j2 -L "^$label\$" --timeout 240 >/dev/null
    echo "| \`$label\` | $n | $(($(date +%s) - start)) |"
done
