#!/bin/sh
# Packs the PortMaster port quillvex.zip from the halves the handheld builds gathered (their
# portmaster-port/ folders): the launcher and quillvex/ at the zip's root, each file the halves
# share the same in both (but the pictures, taken from the first). The zip is the same bytes for the same files: sorted entries, one
# fixed time (SOURCE_DATE_EPOCH, else 2020-01-01), no owners or extra times.
#   scripts/portmaster-zip.sh OUT.zip STAGE...
set -eu
out=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for stage in "$@"; do
    (cd "$stage" && find . -type f) | while read -r file; do
        if [ -e "$work/$file" ]; then
            # The menu's pictures come from the first half: the two machines' font
            # rendering differs in a few pixels of the panels' text.
            case $file in ./quillvex/screenshot.png | ./quillvex/cover.png) continue ;; esac
            cmp -s "$stage/$file" "$work/$file" ||
                { echo "portmaster-zip: $file differs between the halves" >&2; exit 1; }
        else
            mkdir -p "$(dirname "$work/$file")"
            cp "$stage/$file" "$work/$file"
        fi
    done
done
when=${SOURCE_DATE_EPOCH:-1577836800}
find "$work" -exec touch -h -d "@$when" {} +
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
rm -f "$out"
(cd "$work" && find Quillvex.sh quillvex | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$out")
echo "portmaster-zip: $out, $(unzip -Z1 "$out" | wc -l) entries, $(wc -c < "$out") bytes"
