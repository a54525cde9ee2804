#!/bin/sh
# Fails when a test has none of the labels that sort the suite (see tests/CMakeLists.txt):
#   scripts/check-labels.sh [BUILD_DIR]     (default build)
set -eu
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
kinds='^(unit|assets|display|slow|package|cross)$'
# A test program not built yet stands as one placeholder, NAME_NOT_BUILT, until it is built and
# its tests are found (the edit-test loop builds only the unit tests' programs); the whole run
# builds them all, so every test is checked there.
unlabelled=$(ctest --test-dir "$build" -N -LE "$kinds" | grep 'Test *#' | grep -v '_NOT_BUILT$' ||
    true)
if [ -n "$unlabelled" ]; then
    echo "check-labels: these tests have none of the labels $kinds:" >&2
    echo "$unlabelled" >&2
    exit 1
fi
