#!/bin/sh
# Replays one golden case and fails on the first byte that differs:
#   replay.sh INPUT EXPECTED TRACE-COMMAND...
set -eu
input=$1
expected=$2
shift 2
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$@" < "$input" > "$actual"
if ! cmp "$expected" "$actual"; then
    diff "$expected" "$actual" | head -n 6
    echo "the simulation no longer replays $(basename "$expected"); if the change is intended," >&2
    echo "regenerate with scripts/update-golden-traces.sh and review the diff" >&2
    exit 1
fi
