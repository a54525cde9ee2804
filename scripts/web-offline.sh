#!/bin/sh
# Writes the page's worker, FOLDER/sw.js, from web/sw.js.in: the list of the build's files (every
# file of FOLDER but the worker) and the build's name, made of their contents, so that any
# change to any file makes a new worker and a new cache:
#   scripts/web-offline.sh FOLDER
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
folder=$1
cd "$folder"
names=$(find . -maxdepth 1 -type f ! -name sw.js -printf '%f\n' | LC_ALL=C sort)
if [ -z "$names" ]; then
    echo "web-offline: no files in $folder" >&2
    exit 1
fi
# The names are the build's own, without spaces, one a word.
# shellcheck disable=SC2086
build=$(sha256sum $names | sha256sum | cut -c1-16)
# shellcheck disable=SC2086
files=$(printf "'%s', " $names | sed 's/, $//')
sed -e "s/@FILES@/$files/" -e "s/@BUILD@/$build/" "$top/web/sw.js.in" >sw.js
echo "web-offline: $folder/sw.js keeps build $build, $(echo "$names" | wc -l) files" >&2
