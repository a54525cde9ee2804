#!/bin/sh
# The scripts' bounded waits: each runs out with a message naming what it waited for and ends
# what it started, children included; a wait that is met leaves the status it waited for.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL $*" >&2
    exit 1
}
# expect MESSAGE FUNCTION ARGS...: the function, in a subshell, must fail with that message.
expect() {
    want=$1
    shift
    if ("$@") 2> "$work/err"; then
        fail "$* did not fail"
    fi
    [ "$(cat "$work/err")" = "$want" ] || fail "$*: '$(cat "$work/err")', not '$want'"
}
who=bounds
# shellcheck source=bounds.sh
. "$(dirname "$0")/bounds.sh"

expect "bounds: no marker within 1 s" within 1 marker test -e "$work/marker"

# A script that starts a child of its own, which must end with it.
printf '#!/bin/sh\nsleep 30 &\necho $! > "%s/child"\nwait\n' "$work" > "$work/slow.sh"
expect "bounds: a slow script did not end within 1 s" \
    run_within 1 "a slow script" /dev/null "$work/slow.err" sh "$work/slow.sh"
child=$(cat "$work/child")
within 5 "end of the slow script's child" sh -c "! kill -0 $child 2>/dev/null"

expect "bounds: the failing one ended with status 3: what went wrong" \
    run_within 5 "the failing one" /dev/null "$work/fail.err" sh -c 'echo "what went wrong" >&2; exit 3'

(exit 4) &
wait_within 5 "a quick one" $!
[ "$status" = 4 ] || fail "wait_within kept status $status, not 4"
echo "bounds: every wait ran out with its message and ended what it started"
