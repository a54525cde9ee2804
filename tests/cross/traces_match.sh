#!/bin/sh
# Replays the same attempts with the native trace tool and with the ARM one and requires the
# same bytes from both: the simulation must not depend on the machine it runs on.
#   traces_match.sh NATIVE_TOOL ARM_COMMAND...   (the ARM tool, led by its emulator)
set -eu
[ $# -ge 2 ] || { echo "usage: $0 NATIVE_TOOL ARM_COMMAND..." >&2; exit 2; }
native=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Held directions from a small exact generator (every step stays far below 2^53, so any awk
# gives the same numbers): a new set of flags every 1 to 40 ticks, sometimes none held.
scripted() {
    awk -v seed="$1" -v ticks="$2" 'BEGIN {
        x = seed % 65537; flags = 0; left = 0
        for (t = 0; t < ticks; t++) {
            if (left == 0) {
                x = (x * 75 + 74) % 65537; left = 1 + x % 40
                x = (x * 75 + 74) % 65537; flags = (x % 5 == 0) ? 0 : x % 16
            }
            print flags; left--
        }
    }'
}
yes 0 | head -n 2000 > "$work/none"

cases=0
lines=0
distinct=""
# Levels: maps 0, 3 and 9 on pass 0 (1, 4, 10), map 0 on pass 1 (11) with more robots, and
# maps 0 and 7 on pass 5 (51, 58), every robot they mark in play.
for level in 1 4 10 11 51 58; do
    for seed in 0 77 4294967295; do
        scripted "$seed$level" 3000 > "$work/script"
        for input in none script; do
            native_status=0
            arm_status=0
            "$native" "$level" "$seed" < "$work/$input" > "$work/native.out" || native_status=$?
            "$@" "$level" "$seed" < "$work/$input" > "$work/arm.out" || arm_status=$?
            cases=$((cases + 1))
            what="level $level, seed $seed, input $input"
            if [ "$native_status" -ne 0 ] || [ "$arm_status" -ne 0 ]; then
                echo "FAIL $what: status $native_status native, $arm_status ARM" >&2
                exit 1
            fi
            if ! cmp -s "$work/native.out" "$work/arm.out"; then
                echo "FAIL $what: the ARM trace differs from the native one" >&2
                diff "$work/native.out" "$work/arm.out" | head -n 6 >&2
                exit 1
            fi
            n=$(wc -l < "$work/native.out")
            if [ "$n" -lt 2 ]; then
                echo "FAIL $what: only $n lines, nothing was compared" >&2
                exit 1
            fi
            lines=$((lines + n))
            distinct="$distinct $(cksum < "$work/native.out" | cut -d' ' -f1)"
        done
    done
done
# Attempts that all came out alike would compare nothing about the robots or the input.
unique=$(printf '%s\n' $distinct | sort -u | wc -l)
if [ "$unique" -lt $((cases * 3 / 4)) ]; then
    echo "FAIL only $unique different traces among $cases cases" >&2
    exit 1
fi
echo "traces: $cases cases, $lines lines, $unique different, identical on both builds"
