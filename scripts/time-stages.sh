#!/bin/sh
# Times each stage of the test command, as HACKING.md gives them: pinned to the first two cores
# with taskset, the stages found by the "== " line each begins with:
#   scripts/time-stages.sh [COMMAND...]     (default scripts/test.sh; its output goes to
#                                            time-stages.log in the working folder)
# Prints one row a stage, its minutes to a tenth, and ends with the command's status.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$top/scripts/test.sh"
log=$PWD/time-stages.log
status=0
{ taskset -c 0,1 "$@" 2>&1 || echo "== the command ended with status $?"; } |
    while IFS= read -r line; do
        printf '%s %s\n' "$(date +%s)" "$line"
    done > "$log"
end=$(date +%s)
grep -q '^[0-9]* == the command ended with status' "$log" && status=1
echo "| Stage | Minutes |"
echo "|---|---|"
awk -v end="$end" '
    $2 == "==" {
        if (stage != "") printf "| %s | %.1f |\n", stage, ($1 - from) / 60
        stage = $0; sub(/^[0-9]* == /, "", stage); from = $1
    }
    END { if (stage != "" && stage !~ /^the command ended/) printf "| %s | %.1f |\n", stage, (end - from) / 60 }' "$log"
exit "$status"
