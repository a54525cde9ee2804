#!/bin/sh
# Builds the whole project for 32-bit ARM with Debian's cross compilers and runs the whole
# suite under user-mode emulation (qemu), with the checks that the ARM build's assets and
# simulation traces are byte for byte the native build's:
#   scripts/arm-suite.sh [armel|armhf]      (default armel; builds in build-<port>)
# The native build to compare with is build/ (or $QUILLVEX_NATIVE_BUILD), built here if needed.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-armel}
jobs=$(nproc)
root=$("$top/scripts/arm-sysroot.sh" "$arch")
native=${QUILLVEX_NATIVE_BUILD:-$top/build}
dir=$top/build-$arch

[ -f "$native/CMakeCache.txt" ] || cmake -S "$top" -B "$native" >/dev/null
cmake --build "$native" -j"$jobs" --target quillvex-trace assets

cmake -S "$top" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/arm-linux.cmake" \
    -DQUILLVEX_ARM_ARCH="$arch" -DQUILLVEX_SYSROOT="$root" -DQUILLVEX_NATIVE_BUILD="$native" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$jobs"
# All but the tests labelled slow: two minutes of play each, many times that under emulation
# (and the disk audio driver, running free while the emulated game starts, writes gigabytes of
# silence); what they measure is the same files, which are compared with the native build's.
ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 240 -LE slow
