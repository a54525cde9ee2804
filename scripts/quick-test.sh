#!/bin/sh
# The edit-test loop: builds in build/ what the tests labelled unit run (the unit-tests target)
# and runs them, the tests that need no display, no game process and no more than a second:
#   scripts/quick-test.sh [CTEST_ARGS...]     (e.g. -R Robot to run only some of them)
# The whole suite, with the display, asset, package and soak tests: scripts/test.sh.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
jobs=$(nproc)

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Warnings are errors, so the build's output matters only when it fails.
log=$build/quick-test-build.log
if ! cmake --build "$build" -j"$jobs" --target unit-tests >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
"$top/scripts/check-labels.sh" "$build"
ctest --test-dir "$build" -L '^unit$' -j"$jobs" --output-on-failure --timeout 60 "$@"
