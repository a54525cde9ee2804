#!/bin/sh
# Fails when a target of a Makefile build needs a file that another target makes without
# depending on that target: make has no rule for the file where it is needed, so a parallel
# or a single-target build stops with "No rule to make target" whenever it gets there first.
#   scripts/check-build-order.sh [BUILD_DIR]     (default build)
set -eu
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
cd "$build"
[ -f CMakeFiles/Makefile2 ] || { echo "check-build-order: $build is no Makefile build" >&2; exit 1; }

# Each target's rules, "target made-file needed-files...", then the targets' order from
# Makefile2, "order target needed-target".
{
    find . -path '*/CMakeFiles/*.dir/build.make' | sort | while read -r makefile; do
        target=${makefile#./}
        target=${target%/build.make}
        # Continued lines joined; recipes, comments and variables left out.
        sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "$makefile" |
            awk -v target="$target" '/^[^\t#.][^=]*:/ && !/:=/ {
                split($0, side, ":"); printf "%s", target
                n = split(side[1], made, " "); for (i = 1; i <= n; i++) printf " %s", made[i]
                printf " :"
                sub(/^[^:]*:/, ""); printf " %s\n", $0 }'
    done
    sed -n 's#^\([^ ]*\.dir\)/all: \([^ ]*\.dir\)/all$#order \1 \2#p' CMakeFiles/Makefile2
} | awk '
    $1 == "order" { needs[$2] = needs[$2] " " $3; next }
    {
        target = $1; i = 2
        for (; $i != ":"; i++) { maker[$i] = maker[$i] " " target; own[target, $i] = 1 }
        for (i++; i <= NF; i++) wants[target] = wants[target] " " $i
    }
    # Whether target depends on other through Makefile2, directly or not; each walk marks
    # the targets it has been through.
    function reaches(target, other,    list, n, k, seen_key) {
        if (target == other) return 1
        seen_key = walk SUBSEP target
        if (seen_key in seen) return 0
        seen[seen_key] = 1
        n = split(needs[target], list, " ")
        for (k = 1; k <= n; k++) if (reaches(list[k], other)) return 1
        return 0
    }
    END {
        status = 0
        for (target in wants) {
            n = split(wants[target], files, " ")
            for (f = 1; f <= n; f++) {
                file = files[f]
                if ((target, file) in own || !(file in maker)) continue
                m = split(maker[file], makers, " ")
                for (k = 1; k <= m; k++) {
                    walk++
                    if (!reaches(target, makers[k])) {
                        printf "check-build-order: %s needs %s, made by %s, without depending on it\n",
                            target, file, makers[k]
                        status = 1
                    }
                }
            }
        }
        exit status
    }'
echo "check-build-order: every file a target needs from another target comes after that target"
