#!/bin/sh
# Fetches a Debian 12 source package without touching the machine's apt configuration:
#   scripts/debian-source.sh PACKAGE DESTDIR    unpacks it into DESTDIR/PACKAGE-VERSION
#   scripts/debian-source.sh --version PACKAGE  only makes sure it can be fetched
#   scripts/debian-source.sh --entries          prints the deb-src entries it would use
# The first two print the version used, alone, on standard output (the folder's name leaves
# out the epoch, whose colon upsets make). That is the newest version apt knows, or, when the mirror
# no longer serves that one, the newest that it does serve.
#
# apt runs on a private configuration of its own (sources list, lists, cache, state) under
# $QUILLVEX_DEBSRC or ${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-debsrc. Its deb-src entries
# are the machine's own entries for Debian 12 and its -updates and -security suites (read from
# $QUILLVEX_APT_ETC, default /etc/apt) with their type changed, so no mirror is named here.
# Downloaded files stay in its pool/ folder and are not fetched again. The source indexes are
# refreshed when the entries change or are older than $QUILLVEX_DEBSRC_REFRESH seconds
# (default one hour; 0 refreshes every time).
set -eu

usage() {
    echo "usage: debian-source.sh PACKAGE DESTDIR | --version PACKAGE | --entries" >&2
    exit 2
}
mode=unpack
package=""
dest=""
case "$#:${1:-}" in
    1:--entries) mode=entries ;;
    2:--version) mode=version; package=$2 ;;
    2:-*) usage ;;
    2:*) package=$1; dest=$2 ;;
    *) usage ;;
esac
case "$mode:$package" in
    entries:) ;;
    *:*[!a-z0-9.+-]* | *:) echo "debian-source: '$package' is no source package name" >&2; exit 2 ;;
esac

suite=bookworm
etc=${QUILLVEX_APT_ETC:-/etc/apt}
home=${QUILLVEX_DEBSRC:-${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-debsrc}
refresh=${QUILLVEX_DEBSRC_REFRESH:-3600}

# The machine's deb822 stanzas for the suite and its -updates and -security companions (not
# backports, whose newer versions are not Debian 12's), as deb-src; continuation lines (an
# inline key, for one) stay with their field.
deb822_sources() {
    awk -v suite="$suite" '
        function ours(s) {
            return s == suite || s == suite "-updates" || s == suite "-security"
        }
        function flush(   i, n, parts, kept) {
            if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled !~ /^[ \t]*(no|false)/) {
                n = split(suites, parts, /[ \t]+/)
                kept = ""
                for (i = 1; i <= n; i++)
                    if (ours(parts[i]))
                        kept = kept " " parts[i]
                if (kept != "") {
                    print "Types: deb-src"
                    print "Suites:" kept
                    printf "%s", body
                    print ""
                }
            }
            types = ""; suites = ""; enabled = ""; body = ""; field = ""
        }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ { if (field != "types" && field != "suites") body = body $0 "\n"; next }
        {
            name = tolower($0); sub(/:.*/, "", name)
            value = $0; sub(/^[^:]*:[ \t]*/, "", value)
            field = name
            if (name == "types") types = value
            else if (name == "suites") suites = value
            else { if (name == "enabled") enabled = value; body = body $0 "\n" }
        }
        END { flush() }
    ' "$@"
}

# The machine's one-line "deb" entries for the suite, as "deb-src" ones.
one_line_sources() {
    awk -v suite="$suite" '
        $1 == "deb" {
            i = 2
            if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
            s = $(i + 1)
            if (s == suite || s == suite "-updates" || s == suite "-security") {
                sub(/^deb/, "deb-src"); print
            }
        }
    ' "$@"
}

derive_entries() { # DEB822_FILE ONE_LINE_FILE
    : > "$1"
    for f in "$etc"/sources.list.d/*.sources; do
        [ ! -f "$f" ] || deb822_sources "$f" >> "$1"
    done
    : > "$2"
    for f in "$etc"/sources.list "$etc"/sources.list.d/*.list; do
        [ ! -f "$f" ] || one_line_sources "$f" >> "$2"
    done
    if ! [ -s "$1" ] && ! [ -s "$2" ]; then
        echo "debian-source: there are no Debian $suite entries in $etc to derive deb-src ones from" >&2
        return 1
    fi
}

if [ "$mode" = entries ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    derive_entries "$scratch/sources" "$scratch/list"
    cat "$scratch/sources" "$scratch/list"
    exit 0
fi

mkdir -p "$home/sources.list.d" "$home/state/lists/partial" "$home/cache/archives/partial" \
    "$home/pool"
# Another build (the Windows port's, say) may be fetching at the same moment.
exec 9>"$home/lock"
flock 9

new_list=$home/sources.list.d/debian-src.sources.new
derive_entries "$new_list" "$home/sources.list.new"
changed=0
for f in "$new_list" "$home/sources.list.new"; do
    if ! cmp -s "$f" "${f%.new}"; then
        mv "$f" "${f%.new}"
        changed=1
    else
        rm -f "$f"
    fi
done

apt_opts="-o Dir::Etc::SourceList=$home/sources.list -o Dir::Etc::SourceParts=$home/sources.list.d
-o Dir::State=$home/state -o Dir::Cache=$home/cache"
# As root, apt would otherwise hand the download to its own user, who cannot write here.
[ "$(id -u)" -ne 0 ] || apt_opts="$apt_opts -o APT::Sandbox::User=root"

stamp=$home/state/refreshed
now=$(date +%s)
last=$(cat "$stamp" 2>/dev/null || echo 0)
if [ "$changed" -eq 1 ] || [ $((now - last)) -ge "$refresh" ]; then
    echo "debian-source: refreshing the source indexes" >&2
    # shellcheck disable=SC2086
    apt-get $apt_opts -qq update >&2
    echo "$now" > "$stamp"
fi

# Every version of the source package apt knows, newest first.
# shellcheck disable=SC2086
versions=$(apt-cache $apt_opts showsrc --only-source "$package" 2>/dev/null |
    awk '/^Package: / { p = $2 } /^Version: / && p == "'"$package"'" { print $2 }' | sort -u)
if [ -z "$versions" ]; then
    echo "debian-source: apt knows no source package '$package'" >&2
    exit 1
fi
sorted=""
for v in $versions; do
    # Insertion into the newest-first list, by Debian's own version order.
    out=""
    placed=0
    for s in $sorted; do
        if [ "$placed" -eq 0 ] && dpkg --compare-versions "$v" gt "$s"; then
            out="$out $v"
            placed=1
        fi
        out="$out $s"
    done
    [ "$placed" -eq 1 ] || out="$out $v"
    sorted=$out
done

current=""
used=""
for v in $sorted; do
    [ -n "$current" ] || current=$v
    # shellcheck disable=SC2086
    if (cd "$home/pool" && apt-get $apt_opts -qq --download-only source "$package=$v") \
        >"$home/fetch.log" 2>&1; then
        used=$v
        break
    fi
    cp "$home/fetch.log" "$home/fetch-failed.log"
    echo "debian-source: $package $v is listed but not served (apt's words: $home/fetch-failed.log)" >&2
done
if [ -z "$used" ]; then
    cat "$home/fetch.log" >&2
    echo "debian-source: no version of $package could be fetched" >&2
    exit 1
fi
[ "$used" = "$current" ] || echo "debian-source: $package: using $used, not the current $current" >&2

if [ -n "$dest" ]; then
    plain=${used#*:}
    dsc=$home/pool/${package}_$plain.dsc
    tree=$dest/$package-$plain
    mkdir -p "$dest"
    rm -rf "$tree"
    dpkg-source --no-copy -x "$dsc" "$tree" >&2
fi
echo "$used"
