#!/bin/sh
# Sets up, builds the game and its assets, and starts it from the folder the build prepared.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target quillvex
cd "$top/build/run"
exec ./quillvex
