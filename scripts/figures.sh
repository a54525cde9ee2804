#!/bin/sh
# Prints the rows of the tables HACKING.md and docs/figures.md quote, measured on the builds as
# they stand:
#   scripts/figures.sh labels [BUILD]       tests by label, from ctest -N (a native build)
#   scripts/figures.sh loudness [BUILD]     the mix, as the asset tests measure it (about 6 s)
#   scripts/figures.sh hush [BUILD]         the music's longest quiet stretch, in both players
#   scripts/figures.sh page [WEB_BUILD]     the page's files, in bytes and gzipped (gzip -9,
#                                           as a static host would serve them)
#   scripts/figures.sh zip [WIN64_BUILD]    the Windows zip's size
#   scripts/figures.sh [all]                every table whose build is there, each under a title
# The defaults are the folders the test command makes: build, build-web, build-win64. The rows
# of labels, loudness and hush are the same on every Debian 12 machine, and
# scripts/check-docs.sh holds the documents to them; the page and the zip are rerun by hand.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
table=${1:-all}
[ $# -eq 0 ] || shift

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

labels() {
    build=$1
    for label in unit assets display slow package cross sdl12-only; do
        n=$(ctest --test-dir "$build" -N -L "^$label\$" | sed -n 's/^Total Tests: //p')
        echo "| \`$label\` | $n |"
    done
}

# asset_properties BUILD FILTER: the asset tests of FILTER run, and their recorded figures as
# "SUITE/TEST PROPERTY VALUE" lines, in the order the tests ran.
asset_properties() {
    program=$1/tests/assets/asset_tests
    [ -x "$program" ] || {
        echo "figures: no $program; build $1 first" >&2
        exit 1
    }
    xml=$(mktemp)
    # The tests find the generated files from their own folder, as ctest starts them.
    if ! (cd "$1/tests/assets" && ./asset_tests --gtest_filter="$2" --gtest_output="xml:$xml" \
        < /dev/null > "$xml.log" 2>&1); then
        grep -e FAILED -e Failure -A3 "$xml.log" | head -n 40 >&2
        rm -f "$xml" "$xml.log"
        echo "figures: the asset tests $2 failed" >&2
        exit 1
    fi
    awk '/<testcase / {
             match($0, /name="[^"]*"/); test = substr($0, RSTART + 6, RLENGTH - 7)
             match($0, /classname="[^"]*"/); suite = substr($0, RSTART + 11, RLENGTH - 12)
         }
         /<property / {
             match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7)
             match($0, /value="[^"]*"/); value = substr($0, RSTART + 7, RLENGTH - 8)
             print suite "/" test, name, value
         }' "$xml"
    rm -f "$xml" "$xml.log"
}

# One table row a measure: | what | LUFS | LU above the music | true peak, dBFS |
loudness() {
    asset_properties "$1" 'Players/MusicLoudness.*:Effects/EffectLoudness.*:GameMix.TwoMinutes*:GameMix.MusicAndEffectPeaks*' |
        awk '
        function one(v) { return sprintf("%.1f", v) }
        { key = $1; name = $2; value[key, name] = $3; if (!(key in seen)) { seen[key] = 1; order[n++] = key } }
        # The music, the effects, then the whole mix, whatever order the tests ran in.
        END {
            for (pass = 0; pass < 3; ++pass) for (i = 0; i < n; ++i) {
                k = order[i]
                if ((pass == 0) != (k ~ /MusicLoudness/) || (pass == 1) != (k ~ /EffectLoudness/))
                    continue
                if (k ~ /MusicLoudness.*Openmpt$/)
                    printf "| Music alone, openmpt123, one loop | %s | | %s |\n", one(value[k, "integrated_lufs"]), one(value[k, "true_peak_dbfs"])
                else if (k ~ /MusicLoudness.*Mixer$/)
                    printf "| Music alone in the game | %s | | %s |\n", one(value[k, "integrated_lufs"]), one(value[k, "true_peak_dbfs"])
                else if (k ~ /EffectLoudness/) {
                    sound = k; sub(/.*\//, "", sound)
                    printf "| `%s.wav` | %s | %+.1f | %s |\n", sound, one(value[k, "momentary_max_lufs"]), value[k, "above_music_lu"], one(value[k, "true_peak_dbfs"])
                } else if (k ~ /TwoMinutes/)
                    printf "| Two minutes of play | %s | | %s |\n", one(value[k, "integrated_lufs"]), one(value[k, "true_peak_dbfs"])
                else if (k ~ /MusicAndEffectPeaks/)
                    printf "| Loudest music peak and loudest effect peak together | | | %s |\n", one(value[k, "together_dbfs"])
            }
        }'
}

# | player | longest stretch of the loop below -60 dBFS, ms |
hush() {
    asset_properties "$1" 'Players/MusicHush.*' |
        awk '$2 == "longest_hush_ms" {
                 player = $1 ~ /Openmpt$/ ? "openmpt123" : "the game'"'"'s mixer"
                 printf "| %s | %.1f |\n", player, $3
             }'
}

page() {
    web=$1
    wasm=$web/quillvex.wasm
    js=$web/quillvex.js
    for f in "$wasm" "$js"; do
        echo "| \`$(basename "$f")\` | $(size_of "$f") bytes, $(gzipped_size_of "$f") gzipped |"
    done
    set --
    for f in "$web"/*; do
        case $f in "$wasm" | "$js") ;; *) [ ! -f "$f" ] || set -- "$@" "$f" ;; esac
    done
    total=0
    gz=0
    for f in "$@"; do
        total=$((total + $(wc -c < "$f")))
        gz=$((gz + $(gzip -9c "$f" | wc -c)))
    done
    echo "| the assets, \`index.html\`, the manifest, icon and worker | $(grouped $total) bytes, $(grouped $gz) gzipped |"
    all=$((total + $(wc -c < "$wasm") + $(wc -c < "$js")))
    allgz=$((gz + $(gzip -9c "$wasm" | wc -c) + $(gzip -9c "$js" | wc -c)))
    echo "| the whole page | $(grouped $all) bytes, $(grouped $allgz) gzipped |"
}

zip() {
    echo "| \`quillvex-win64.zip\` | $(size_of "$1/quillvex-win64.zip") bytes |"
}

case $table in
    labels) labels "${1:-$top/build}" ;;
    loudness) loudness "${1:-$top/build}" ;;
    hush) hush "${1:-$top/build}" ;;
    page) page "${1:-$top/build-web}" ;;
    zip) zip "${1:-$top/build-win64}" ;;
    all)
        build=$top/build
        if [ -f "$build/CMakeCache.txt" ]; then
            echo "Tests by label in $build:"
            labels "$build"
            echo "The mix:"
            loudness "$build"
            echo "The music's longest quiet stretch:"
            hush "$build"
        fi
        if [ -f "$top/build-web/quillvex.wasm" ]; then
            echo "The page in $top/build-web:"
            page "$top/build-web"
        fi
        if [ -f "$top/build-win64/quillvex-win64.zip" ]; then
            echo "The Windows zip in $top/build-win64:"
            zip "$top/build-win64"
        fi
        ;;
    *)
        echo "usage: scripts/figures.sh [labels|loudness|hush|page|zip|all] [BUILD]" >&2
        exit 2
        ;;
esac
