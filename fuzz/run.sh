#!/bin/sh
# Fuzzes the game's own parsing for a bounded time, both targets side by side:
#   fuzz/run.sh [SECONDS]    (default 60 for each target)
# An input that crashes a target or breaks one of its checks is left in
# fuzz/regressions/TARGET/ and fails the run; keep it in the repository, where the normal
# test suite replays every file of that folder. The targets are built with clang
# (CXX_FUZZ, default clang++) in build-fuzz/, or $QUILLVEX_FUZZ_BUILD, which also keeps what
# the fuzzer learns, in corpus/, for the next run.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=${QUILLVEX_FUZZ_BUILD:-$top/build-fuzz}
cmake -S "$top" -B "$out" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
    -DCMAKE_BUILD_TYPE=Debug -DQUILLVEX_FUZZ=ON >/dev/null
cmake --build "$out" -j"$(nproc)" --target fuzz-targets >/dev/null

targets="wav_header flags_line"
for target in $targets; do
    mkdir -p "$out/corpus/$target"
    # New inputs go to the first folder; the kept seeds and regressions are only read.
    "$out/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$top/fuzz/regressions/$target/" \
        "$out/corpus/$target" "$top/fuzz/seeds/$target" "$top/fuzz/regressions/$target" \
        >"$out/$target.log" 2>&1 &
    echo $! >"$out/$target.pid"
done

failed=0
for target in $targets; do
    if wait "$(cat "$out/$target.pid")"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$target.log")
        echo "fuzz $target: ${runs:-?} inputs in ${seconds} s, no failure"
    else
        failed=1
        echo "fuzz $target FAILED; its input is in fuzz/regressions/$target/:"
        tail -n 40 "$out/$target.log"
    fi
    rm -f "$out/$target.pid"
done
exit $failed
