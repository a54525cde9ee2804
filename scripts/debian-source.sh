#!/bin/sh
# Fetches and unpacks the Debian 12 source package PACKAGE, and prints the version used:
#   scripts/debian-source.sh PACKAGE DESTDIR          (the tree lands in DESTDIR/PACKAGE-VERSION)
# The folder's name leaves out the version's epoch ("1:"), which make and PATH-like lists
# would take for a separator.
# The version is the one Debian currently has; when the mirror no longer serves it, the newest
# one it does serve. apt runs with a configuration of its own under
# ${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-debsrc, whose source entries are the machine's own
# Debian entries with Types: deb-src, so the machine's apt setup is left as it was.
set -eu
if [ $# -ne 2 ]; then
    echo "usage: debian-source.sh PACKAGE DESTDIR" >&2
    exit 2
fi
package=$1
dest=$2
system_sources=/etc/apt/sources.list.d/debian.sources
state=${XDG_CACHE_HOME:-$HOME/.cache}/quillvex-debsrc
if [ ! -f "$system_sources" ]; then
    echo "debian-source: no $system_sources to take the mirror from" >&2
    exit 1
fi

mkdir -p "$state/sources.list.d" "$state/lists/partial" "$state/cache/archives/partial"
sources="$state/sources.list.d/debian.sources"
sed -e 's/^Types:.*/Types: deb-src/' "$system_sources" > "$sources.new"
if cmp -s "$sources.new" "$sources"; then rm "$sources.new"; else mv "$sources.new" "$sources"; fi

# apt drops its rights to the _apt user for downloads, and that user cannot write here.
sandbox=""
if [ "$(id -u)" -eq 0 ]; then sandbox="-o APT::Sandbox::User=root"; fi
# shellcheck disable=SC2086
apt_private() {
    "$@" -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$state/sources.list.d" \
        -o Dir::State="$state" -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" \
        $sandbox
}

# The source indexes are fetched again when the entries change or after a day.
if [ ! -f "$state/lists/.updated" ] || [ -n "$(find "$sources" -newer "$state/lists/.updated")" ] ||
    [ -n "$(find "$state/lists/.updated" -mmin +1440)" ]; then
    apt_private apt-get update -qq >&2
    touch "$state/lists/.updated"
fi

# Prints the versions given, newest first, in Debian's ordering of versions.
newest_first() {
    left="$*"
    while [ -n "$left" ]; do
        best=""
        for v in $left; do
            if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
        done
        echo "$best"
        rest=""
        for v in $left; do
            if [ "$v" != "$best" ]; then rest="$rest $v"; fi
        done
        left=${rest# }
    done
}
known=$(apt_private apt-cache showsrc --only-source "$package" 2>/dev/null | sed -n 's/^Version: //p')
# shellcheck disable=SC2086
versions=$(newest_first $known)
if [ -z "$versions" ]; then
    echo "debian-source: Debian has no source package '$package'" >&2
    exit 1
fi
newest=$(printf '%s\n' "$versions" | head -n1)

mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
# Tells which version was taken, when it is not the newest.
took() {
    if [ "$1" != "$newest" ]; then
        echo "debian-source: $package $newest is not served; took $1" >&2
    fi
    echo "$1"
    exit 0
}
for version in $versions; do
    tree="$dest/$package-${version#*:}"
    if [ -d "$tree" ]; then took "$version"; fi
    work=$(mktemp -d "$dest/.fetch-XXXXXX")
    # apt's complaints about a version the mirror no longer has are kept for the last one.
    if (cd "$work" && apt_private apt-get source -qq --only-source "$package=$version" \
        > "$work.log" 2>&1); then
        mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d)" "$tree"
        rm -rf "$work" "$work.log"
        took "$version"
    fi
    last_log=$(cat "$work.log")
    rm -rf "$work" "$work.log"
done
echo "$last_log" >&2
echo "debian-source: no version of $package could be fetched" >&2
exit 1
