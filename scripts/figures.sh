#!/bin/sh
# Prints the figures README.md quotes, measured on the builds as they stand: how many tests
# carry each label (from a build's ctest), and the sizes of the page's files and of the Windows
# zip, in bytes and gzipped (gzip -9, as a static host would serve them):
#   scripts/figures.sh [BUILD] [WEB_BUILD] [WIN64_BUILD]
# The defaults are the folders the test command makes. A folder not built yet is passed over.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
web=${2:-$top/build-web}
win64=${3:-$top/build-win64}

# 1234567 as 1,234,567.
grouped() {
    echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'
}

size_of() {
    grouped "$(wc -c < "$1" | tr -d ' ')"
}

gzipped_size_of() {
    grouped "$(gzip -9c "$@" | wc -c | tr -d ' ')"
}

if [ -f "$build/CTestTestfile.cmake" ]; then
    echo "Tests by label in $build:"
    echo "| Label | Tests |"
    echo "|---|---|"
    for label in unit assets display slow package cross sdl12-only; do
        n=$(ctest --test-dir "$build" -N -L "^$label\$" | sed -n 's/^Total Tests: //p')
        echo "| \`$label\` | $n |"
    done
fi

if [ -f "$web/quillvex.wasm" ]; then
    echo "The page in $web:"
    for f in quillvex.wasm quillvex.js; do
        echo "| \`$f\` | $(size_of "$web/$f") bytes, $(gzipped_size_of "$web/$f") gzipped |"
    done
    set --
    for f in "$web"/*; do
        case $f in *.wasm | *.js) ;; *) set -- "$@" "$f" ;; esac
    done
    total=0
    for f in "$@"; do total=$((total + $(wc -c < "$f"))); done
    gz=0
    for f in "$@"; do gz=$((gz + $(gzip -9c "$f" | wc -c))); done
    echo "| the assets and \`index.html\` | $(grouped $total) bytes, $(grouped $gz) gzipped |"
fi

if [ -f "$win64/quillvex-win64.zip" ]; then
    echo "The Windows zip: \`quillvex-win64.zip\` $(size_of "$win64/quillvex-win64.zip") bytes"
fi
