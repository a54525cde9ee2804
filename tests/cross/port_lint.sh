#!/bin/sh
# Checks the PortMaster zip as PortMaster's own checks and reviewers would: the names (a
# lower-case port folder, the launcher at the root, port.json naming the zip), the files every
# port needs, port.json's fields, a well-formed gameinfo.xml, LF line endings only, a 640x480
# PNG screenshot, a licence for each shipped or linked-in library, none of the libraries the
# firmware brings or the game links in, and each game binary built for its architecture.
#   port_lint.sh READELF ZIP
set -eu
readelf=$1
zip=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
problems=0
fail() {
    echo "port_lint: $(basename "$zip"): $*" >&2
    problems=$((problems + 1))
}

[ -f "$zip" ] || { echo "port_lint: no $zip (scripts/handheld-suite.sh packs it)" >&2; exit 1; }
unzip -q "$zip" -d "$work"
port=$(basename "$zip" .zip)
echo "$port" | grep -qx '[a-z0-9][a-z0-9._]*' || fail "the port's name '$port' is not lower case"
top=$(ls -A "$work" | sort | tr '\n' ' ')
[ "$top" = "Quillvex.sh $port " ] || fail "the zip's root holds $top, not the launcher and $port/"
dir=$work/$port
for f in port.json gameinfo.xml screenshot.png cover.png "$port.md" licenses/LICENSE.quillvex.txt \
    licenses/LICENSE.font-bebas-neue.txt quillvex.aarch64 quillvex.armhf; do
    [ -f "$dir/$f" ] || fail "no $port/$f"
done
for dirname in $(cd "$dir" && find . -mindepth 1 -type d); do
    case $dirname in
        ./licenses | ./libs.aarch64 | ./libs.armhf) ;;
        *) fail "an unexpected folder $dirname (licenses/ is flat)" ;;
    esac
done

# port.json: PortMaster's fourth version, naming the zip, for both architectures, ready to run.
json=$dir/port.json
if jq -e . "$json" >/dev/null 2>&1; then
    jq -e --arg zip "$port.zip" '.version == 4 and .name == $zip
        and (.items | index("Quillvex.sh") != null)
        and (.attr.arch | sort) == ["aarch64", "armhf"] and .attr.runtime == []
        and (.attr.title | length > 0) and (.attr.desc | length > 0) and (.attr.inst | length > 0)
        and (.attr.porter | type == "array" and length > 0)
        and (.attr.genres | length > 0) and .attr.rtr == true and .attr.availability == "full"
        and (.attr.reqs | type == "array")
        and ([.attr.genres[] | IN("action", "adventure", "arcade", "casino/card", "fps",
             "platformer", "puzzle", "racing", "rhythm", "rpg", "simulation", "sports",
             "strategy", "visual novel", "other")] | all)' "$json" >/dev/null ||
        fail "port.json lacks a field or has a wrong one: $(jq -c . "$json")"
else
    fail "port.json is no JSON"
fi

# gameinfo.xml: the launcher's entry with the cover beside it.
if xmllint --noout "$dir/gameinfo.xml" 2>"$work/xml"; then
    [ "$(xmllint --xpath 'string(/gameList/game/path)' "$dir/gameinfo.xml")" = ./Quillvex.sh ] ||
        fail "gameinfo.xml does not name ./Quillvex.sh"
    image=$(xmllint --xpath 'string(/gameList/game/image)' "$dir/gameinfo.xml")
    [ -f "$work/$image" ] || fail "gameinfo.xml's image $image is not in the zip"
else
    fail "gameinfo.xml is not well formed: $(cat "$work/xml")"
fi

# Text with a carriage return gives a black screen and an empty log on the device.
for f in "$work/Quillvex.sh" $(cd "$work" && find . -type f -name '*.txt' -o -type f -name '*.md' \
    -o -type f -name '*.json' -o -type f -name '*.xml' | sed "s|^\\.|$work|"); do
    ! grep -q "$(printf '\r')" "$f" || fail "${f#"$work/"} has a carriage return"
done
head -n 1 "$work/Quillvex.sh" | grep -qx '#!/bin/bash' || fail "the launcher does not start #!/bin/bash"

# A PNG signature, then the header's width and height: exactly 640 by 480.
[ "$(head -c 24 "$dir/screenshot.png" | od -An -tx1 | tr -d ' \n')" = \
    89504e470d0a1a0a0000000d4948445200000280000001e0 ] || fail "the screenshot is no 640x480 PNG"

# The libraries: only what the firmware lacks, each with its licence, each for its machine.
for arch in aarch64 armhf; do
    case $arch in
        aarch64) machine=AArch64 class=ELF64 ;;
        armhf) machine=ARM class=ELF32 ;;
    esac
    for f in "$dir/quillvex.$arch" "$dir/libs.$arch"/*; do
        [ -f "$f" ] || { fail "nothing in libs.$arch"; continue; }
        header=$("$readelf" --file-header "$f" 2>/dev/null || true)
        echo "$header" | grep -q "Machine: *$machine" && echo "$header" | grep -q "Class: *$class" ||
            fail "${f#"$dir/"} is not an $class $machine program or library"
    done
    "$readelf" --sections "$dir/quillvex.$arch" | grep -q '\.debug_info' &&
        fail "quillvex.$arch is not stripped"
    for f in "$dir/libs.$arch"/*; do
        library=$(basename "$f")
        case $library in
            ld-linux* | libc.so.* | libm.so.* | libdl.so.* | libpthread.so.* | librt.so.* | \
                libSDL2-2.0.so.* | libstdc++.so.* | libgcc_s.so.* | libGL*.so* | libEGL* | \
                libGLES* | libgbm* | libdrm* | libasound* | libpulse* | libudev*)
                fail "libs.$arch holds $library, which the firmware brings" ;;
        esac
        [ -s "$dir/licenses/LICENSE.$library.txt" ] || fail "no licence for libs.$arch/$library"
    done
    for library in libSDL2_image-2.0.so.0 libSDL2_ttf-2.0.so.0; do
        [ -f "$dir/libs.$arch/$library" ] || fail "libs.$arch lacks $library"
    done
    # The mixer is Debian 12's, linked into the game: Debian 11's plays the music louder and
    # loops it late.
    ! "$readelf" --dynamic --wide "$dir/quillvex.$arch" | grep -q '(NEEDED).*\[libSDL2_mixer' ||
        fail "quillvex.$arch needs a shared libSDL2_mixer, not the one linked in"
    for f in "$dir/libs.$arch"/libSDL2_mixer* "$dir/libs.$arch"/libmodplug* \
        "$dir/libs.$arch"/libfluidsynth*; do
        [ ! -e "$f" ] || fail "libs.$arch holds $(basename "$f"), which the game links in or never needs"
    done
done
# The libraries linked into the game carry their Debian copyright files too.
[ -s "$dir/licenses/LICENSE.libsdl2-mixer.txt" ] || fail "no licence for the linked-in libsdl2-mixer"
[ -s "$dir/licenses/LICENSE.libmodplug.txt" ] || [ -s "$dir/licenses/LICENSE.libxmp.txt" ] ||
    fail "no licence for the linked-in module player"
[ "$problems" -eq 0 ] || exit 1
echo "port_lint: $(basename "$zip"): $(unzip -Z1 "$zip" | wc -l) entries, a well-formed port"
