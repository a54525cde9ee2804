#!/bin/sh
# Holds the documents to the tree and to a native build, whose tests must all be built:
#   scripts/check-docs.sh [BUILD]     (default build; the test command runs it after that build)
# Fails when
# - a table marked "<!-- checked: scripts/figures.sh TABLE -->" has rows other than the ones
#   scripts/figures.sh TABLE BUILD prints (each row of the document starts with the printed
#   row, in the same order; the document may add cells after it),
# - a Markdown link, or a path of the repository in backquotes, names a file that is not there,
# - README's play and test commands are not the ones .ci/run and the scripts have.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
documents="README.md HACKING.md CHANGELOG.md docs/figures.md"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

complain() {
    echo "check-docs: $*" >&2
    status=1
}

# The tables: each marker's table rows (after the header and its rule) against the script's.
for doc in $documents; do
    grep -n '^<!-- checked: scripts/figures.sh [a-z-]* -->$' "$top/$doc" | while IFS=: read -r at marker; do
        table=$(echo "$marker" | sed 's/.*figures.sh \([a-z-]*\) -->/\1/')
        "$top/scripts/figures.sh" "$table" "$build" < /dev/null > "$work/want"
        # The rows: the lines of the table after the marker, less its header and rule.
        awk -v from="$at" 'NR > from && /^\|/ { print; found = 1; next } NR > from && found { exit }' \
            "$top/$doc" | tail -n +3 > "$work/have"
        if [ "$(wc -l < "$work/want")" -ne "$(wc -l < "$work/have")" ]; then
            echo "check-docs: $doc:$at: the table $table has $(wc -l < "$work/have") rows," \
                "scripts/figures.sh prints $(wc -l < "$work/want"):" >&2
            cat "$work/want" >&2
            exit 1
        fi
        paste -d '\n' "$work/want" "$work/have" | while IFS= read -r want && IFS= read -r have; do
            case $have in
                "$want"*) ;;
                *)
                    echo "check-docs: $doc:$at: the table $table says" >&2
                    echo "  $have" >&2
                    echo "where scripts/figures.sh prints" >&2
                    echo "  $want" >&2
                    exit 1
                    ;;
            esac
        done || exit 1
    done || status=1
done

# Links and paths: a Markdown link to a file beside the document, and a path of the
# repository's own folders in backquotes (its first word, without trailing punctuation).
folders='src|tests|scripts|tools|bench|packaging|assets|handheld|windows|web|cmake|fuzz|docs|\.ci'
for doc in $documents; do
    dir=$(dirname "$top/$doc")
    grep -o '](\([^)]*\))' "$top/$doc" | sed 's/^](\(.*\))$/\1/' | while read -r link; do
        case $link in http://* | https://* | mailto:* | "") continue ;; esac
        file=${link%%#*}
        target=$dir/$file
        [ -n "$file" ] || target=$top/$doc
        [ -e "$target" ] || { echo "check-docs: $doc links to $link, which is not there" >&2; exit 1; }
        case $link in *'#'*) ;; *) continue ;; esac
        # A heading's anchor as the Markdown viewers make it: lower case, blanks as dashes,
        # no punctuation.
        sed -n 's/^#\{1,6\} //p' "$target" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g' |
            grep -qxF "${link#*#}" ||
            { echo "check-docs: $doc links to $link, a heading that is not there" >&2; exit 1; }
    done || status=1
    # shellcheck disable=SC2016 # the backquotes are Markdown's, not the shell's
    grep -o '`[^`]*`' "$top/$doc" | tr -d '`' | awk '{ print $1 }' | sed 's/[.,:;)]*$//' |
        grep -E "^($folders)/" | sort -u | while read -r path; do
            [ -e "$top/$path" ] || { echo "check-docs: $doc names $path, which is not there" >&2; exit 1; }
        done || status=1
done

# README's two commands, as a player types them (four spaces in, alone on the line): the test
# command is the one CI runs (.ci/run execs it from the top of the tree).
ci=$(sed -n 's/^exec \(.*\)$/\1/p' "$top/.ci/run")
[ -n "$ci" ] || complain ".ci/run execs no command"
for command in "$ci" ./scripts/play.sh; do
    grep -qxF "    $command" "$top/README.md" || complain "README.md does not give the command $command"
    [ -x "$top/${command#./}" ] || complain "README.md's command $command is not an executable script"
done

[ "$status" -eq 0 ] && echo "check-docs: the documents agree with the tree and with $build"
exit "$status"
