# Waits with a bound, for the test scripts: each ends the script with a message saying what
# it waited for when its time runs out, and stops what it started. Set who, the name the
# messages begin with, then source it:
#   who="game under wine"; . "$top/tests/support/bounds.sh"

# The bounds are counted in date's whole seconds, so each gets one more: never shorter than said.

bound_fail() {
    echo "$who: $*" >&2
    exit 1
}

# within SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it succeeds;
# fails with "WHAT within SECONDS s" when time runs out first.
within() {
    within_s=$1
    within_end=$(($(date +%s) + $1 + 1))
    within_what=$2
    shift 2
    until "$@"; do
        [ "$(date +%s)" -lt "$within_end" ] || bound_fail "no $within_what within $within_s s"
        sleep 0.1
    done
}

# wait_within SECONDS WHAT PID: waits for the background process PID to end, its exit status
# then in status. When it is still there after SECONDS, it and its children are ended and the
# script fails with "WHAT did not end within SECONDS s".
wait_within() {
    wait_end=$(($(date +%s) + $1 + 1))
    while kill -0 "$3" 2>/dev/null; do
        if [ "$(date +%s)" -ge "$wait_end" ]; then
            pkill -TERM -P "$3" 2>/dev/null || true
            kill "$3" 2>/dev/null || true
            bound_fail "$2 did not end within $1 s"
        fi
        sleep 0.1
    done
    status=0
    wait "$3" || status=$?
}

# start_xvfb DEPTH FOLDER: a private X server on a free display (FOLDER/display gets its number,
# FOLDER/xvfb.log its messages); its process in xvfb_pid, DISPLAY exported. Fails when the
# server gives no number within 30 s.
start_xvfb() {
    : > "$2/display"
    Xvfb -displayfd 3 -screen 0 "640x480x$1" -nolisten tcp -noreset 3> "$2/display" \
        > "$2/xvfb.log" 2>&1 &
    xvfb_pid=$!
    within 30 "display number from Xvfb ($2/xvfb.log)" test -s "$2/display"
    DISPLAY=:$(tr -d '\n' < "$2/display")
    export DISPLAY
}

# stop_xvfb: ends the server start_xvfb started, waiting at most 10 s; status stays as it was.
stop_xvfb() {
    if [ -n "${xvfb_pid:-}" ]; then
        stop_status=${status:-}
        kill "$xvfb_pid" 2>/dev/null || true
        wait_within 10 "Xvfb, sent SIGTERM," "$xvfb_pid"
        xvfb_pid=""
        status=$stop_status
    fi
}

# run_within SECONDS WHAT OUT ERR COMMAND...: runs COMMAND with its standard output in OUT (or
# where the script's goes, for -) and its standard error in ERR, waiting for it as wait_within
# does; fails, with the end of ERR, when it ends with another status than 0.
run_within() {
    run_s=$1
    run_what=$2
    run_out=$3
    run_err=$4
    shift 4
    if [ "$run_out" = - ]; then
        "$@" 2> "$run_err" &
    else
        "$@" > "$run_out" 2> "$run_err" &
    fi
    wait_within "$run_s" "$run_what" $!
    [ "$status" = 0 ] || bound_fail "$run_what ended with status $status: $(tail -n 20 "$run_err")"
}
