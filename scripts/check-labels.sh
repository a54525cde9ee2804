#!/bin/sh
# Fails when a test has none of the labels that sort the suite (see tests/CMakeLists.txt):
#   scripts/check-labels.sh [BUILD_DIR]     (default build)
set -eu
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
kinds='^(unit|assets|display|slow|package|cross)$'
unlabelled=$(ctest --test-dir "$build" -N -LE "$kinds" | grep 'Test *#' || true)
if [ -n "$unlabelled" ]; then
    echo "check-labels: these tests have none of the labels $kinds:" >&2
    echo "$unlabelled" >&2
    exit 1
fi
