#!/bin/sh
# Fails on a mutable global shared outside src/base/shared_state.h, the one list of them:
#   scripts/check-shared-state.sh [BUILD_DIR]     (default build)
# Two looks: the headers of src/ declare no other `extern` but constants, and the game and the
# trace tool, as linked, define no other global data (file-local state is `static` and does not
# show). Constant tables whose pointers the loader fills in (BINDINGS) show as data; they pass
# when a header declares them `extern const`.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
list=$top/src/base/shared_state.h
names=$(sed -n 's/^extern [^;(]*(\*\([a-z_]*\)).*/\1/p; s/^extern [^;(]* \**\([a-z_]*\);.*/\1/p' "$list")
status=0

declared=$(cd "$top/src" && grep -n '^ *extern ' -- */*.h | grep -v '^base/shared_state.h:' |
    grep -v 'extern const ' | grep -v 'extern "C"') || true
if [ -n "$declared" ]; then
    echo "shared state: declared outside src/base/shared_state.h:" >&2
    echo "$declared" >&2
    status=1
fi

constants=$(cd "$top/src" && sed -n 's/^extern const [^;]* \**\([A-Za-z_]*\)\(\[\]\)*;.*/\1/p' -- */*.h)
# One line of names, each with a space either side.
# shellcheck disable=SC2086
known=" $(printf '%s ' $names $constants)"
for program in "$build/run/quillvex" "$build/tools/quillvex-trace"; do
    [ -f "$program" ] || { echo "shared state: $program is not built" >&2; exit 1; }
    # Global data the program defines itself; the C library's, the linker's and the compiler's
    # own names carry an @ or a dot (DW.ref.__gxx_personality_v0 in a debug build) or begin
    # with an underscore.
    for symbol in $(nm -C --defined-only "$program" | awk '$2 ~ /^[BDGSV]$/ {print $3}' |
        grep -v '[@.]' | grep -v '^_' | grep -v '^data_start$'); do
        case "$known" in
            *" $symbol "*) ;;
            *) echo "shared state: $(basename "$program") defines the global $symbol;" \
                "make it static or list it in src/base/shared_state.h" >&2
               status=1 ;;
        esac
    done
done
[ "$status" -eq 0 ] && echo "shared state: every shared global is in src/base/shared_state.h"
exit "$status"
