#!/bin/sh
# The trace tool built for node loses its output as the native one does: a full disk, a closed
# stdout, a pipe whose reader has gone and a closed stdin each end it with status 2 and the
# same message, never with a trace taken for whole.
#   sh tests/web/trace-lost-output.sh NATIVE_TRACE NODE_TRACE_JS
set -eu
native=$1
node_trace=$2
flags=$(cd "$(dirname "$0")/../golden/inputs" && pwd)/steer-a-400.flags
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run CASE TOOL...: runs the tool on level 1, seed 5 as the case has it; prints its status,
# its standard error in $work/err.
run() {
    case=$1
    shift
    status=0
    case "$case" in
    full) "$@" 1 5 < "$flags" > /dev/full 2> "$work/err" || status=$? ;;
    closed-stdout) "$@" 1 5 < "$flags" >&- 2> "$work/err" || status=$? ;;
    closed-stdin) "$@" 1 5 <&- > "$work/out" 2> "$work/err" || status=$? ;;
    broken-pipe)
        # A pipe with no reader at all before the tool starts: opened both ways, then for
        # writing, then its reading end closed.
        rm -f "$work/pipe"
        mkfifo "$work/pipe"
        # shellcheck disable=SC2094
        exec 4<> "$work/pipe" 5> "$work/pipe" 4<&-
        "$@" 1 5 < "$flags" >&5 2> "$work/err" || status=$?
        exec 5>&-
        ;;
    esac
    echo "$status"
}

for case in full closed-stdout closed-stdin broken-pipe; do
    native_status=$(run "$case" "$native")
    native_err=$(cat "$work/err")
    node_status=$(run "$case" node --no-experimental-fetch "$node_trace")
    node_err=$(cat "$work/err")
    if [ "$native_status" = 2 ] && [ "$node_status" = 2 ] && [ "$node_err" = "$native_err" ]; then
        echo "web: the trace tool under node, $case: status 2, \"$node_err\""
    else
        echo "web: the trace tool, $case: native status $native_status \"$native_err\"," \
            "under node $node_status \"$node_err\"" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
