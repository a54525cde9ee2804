#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# apart from the gcc build: fuzz/build.sh [FOLDER] (default build-fuzz). Needs clang and
# libclang-rt-14-dev (scripts/setup.sh installs them).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build-fuzz}
mkdir -p "$out"
cxx=${CXX_FUZZ:-clang++}
flags="-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
-Wall -Wextra -Werror -Wshadow -I$top/src -I$top/tools -I$top/fuzz"
# shellcheck disable=SC2086
$cxx $flags "$top/fuzz/wav_header_fuzz.cpp" "$top/src/platform/wav_header.cpp" \
    -o "$out/wav_header_fuzz"
# shellcheck disable=SC2086
$cxx $flags "$top/fuzz/flags_line_fuzz.cpp" "$top/tools/flags_line.cpp" -o "$out/flags_line_fuzz"
echo "Fuzz targets in $out: wav_header_fuzz flags_line_fuzz"
