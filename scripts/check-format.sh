#!/bin/sh
# Fails when any C or C++ file of the game, its tools, asset generators, tests or benchmarks
# strays from .clang-format. Mend with: clang-format -i <file>
set -eu
cd "$(dirname "$0")/.."
git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' 'assets/*.cpp' 'assets/*.h' \
    'tests/*.cpp' 'tests/*.h' 'tests/*.c' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' |
    xargs -0 clang-format --dry-run -Werror
echo "format: all files follow .clang-format"
