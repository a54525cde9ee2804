#!/bin/sh
# The cross build's generators ran under the emulator: their files must be the native build's,
# byte for byte.
#   assets_match.sh NATIVE_RUN_DIR RUN_DIR ASSET_NAMES_FILE
set -eu
count=0
for name in $(cat "$3"); do
    [ -s "$2/$name" ] || { echo "FAIL no $name in $2" >&2; exit 1; }
    cmp "$1/$name" "$2/$name" || { echo "FAIL $name differs from the native build's" >&2; exit 1; }
    count=$((count + 1))
done
[ "$count" -eq 13 ] || { echo "FAIL $count files listed in $3, not 13" >&2; exit 1; }
echo "assets: $count files identical to the native build's"
