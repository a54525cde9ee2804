#!/bin/sh
# Sets up, then builds and runs the whole suite: as shipped, again on SDL 1.2 over SDL 2, on
# the SDL 2 backend, under AddressSanitizer and UndefinedBehaviorSanitizer, and built for ARM
# under emulation; fuzzes the game's own parsing for a while (QUILLVEX_FUZZ_SECONDS, 60 by
# default); builds the browser page and plays it in headless Chromium; builds the Windows zip
# and tests it under wine.
# Any failure or sanitizer report fails.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)

echo "== Code style and layers"
"$top/scripts/check-format.sh"
"$top/scripts/include-graph.sh"

# run_suite BUILD_DIR [CMAKE_ARGS...] [-- CTEST_ARGS...]
run_suite() {
    dir=$1
    shift
    configure=""
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        configure="$configure $1"
        shift
    done
    [ $# -eq 0 ] || shift
    # shellcheck disable=SC2086
    cmake -S "$top" -B "$dir" $configure >/dev/null
    cmake --build "$dir" -j"$jobs"
    "$top/scripts/check-labels.sh" "$dir"
    "$top/scripts/check-shared-state.sh" "$dir"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 240 "$@"
}

echo "== Build and test as shipped"
run_suite "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The documents' checked tables, links and commands, against the build just tested.
"$top/scripts/check-docs.sh" "$top/build"

echo "== Test again on SDL 1.2 over SDL 2 (libsdl1.2-compat, unpacked, not installed)"
"$top/scripts/compat-suite.sh" "$top/build"

echo "== Build and test on the SDL 2 backend (all but the tests of what SDL 1.2 itself does)"
run_suite "$top/build-sdl2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLVEX_SDL=2 \
    -DQUILLVEX_SDL12_BUILD="$top/build" -- -LE sdl12-only

echo "== Build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=86"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0:exitcode=86"
run_suite "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQUILLVEX_SANITIZE=ON

echo "== Build for ARM (Debian armel) and test under qemu, compared with the native build"
"$top/scripts/arm-suite.sh" armel

echo "== Build for today's ARM handhelds (Debian 11, arm64 and armhf), test under qemu, pack the port"
"$top/scripts/handheld-suite.sh"

echo "== Fuzz the WAV check and the trace tool's input lines"
"$top/fuzz/run.sh" "${QUILLVEX_FUZZ_SECONDS:-60}"

echo "== Build the browser page with emscripten and play it in headless Chromium"
"$top/scripts/web-test.sh" "$top/build-sdl2"

echo "== Build for Windows (MinGW-w64, SDL 2) and test under wine, beside the SDL 2 build"
"$top/scripts/win64-suite.sh" "$top/build-sdl2"
