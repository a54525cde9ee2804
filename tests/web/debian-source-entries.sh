#!/bin/sh
# Checks the deb-src entries scripts/debian-source.sh derives from a machine's apt folder:
#   debian-source-entries.sh PATH/TO/debian-source.sh
# Only enabled "deb" entries of Debian 12 and its -updates and -security suites become
# deb-src ones, with their options and inline keys; a folder without any is refused.
set -eu
script=$1
etc=$(mktemp -d)
trap 'rm -rf "$etc"' EXIT
mkdir -p "$etc/sources.list.d"

cat > "$etc/sources.list.d/debian.sources" <<'EOF'
Types: deb
# A comment inside a stanza.
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates trixie bookworm-backports
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb
URIs: http://mirror.example/debian
Suites: bookworm-updates
Components: non-free
Enabled: no
EOF
cat > "$etc/sources.list.d/vendor.sources" <<'EOF'
Types: deb
URIs: https://vendor.example/node
Suites: nodistro
Components: main
EOF
cat > "$etc/sources.list" <<'EOF'
# deb http://mirror.example/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian bookworm main
deb-src http://mirror.example/debian bookworm main
deb http://mirror.example/debian bookworm-backports main
deb https://vendor.example/apt cloud-sdk-bookworm main
EOF
cat > "$etc/sources.list.d/security.list" <<'EOF'
deb [ arch=amd64 ] http://mirror.example/debian-security bookworm-security main
EOF

expected=$(cat <<'EOF'
Types: deb-src
Suites: bookworm bookworm-updates
URIs: http://mirror.example/debian
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
Suites: bookworm-security
URIs: http://mirror.example/debian-security
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----

deb-src [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian bookworm main
deb-src [ arch=amd64 ] http://mirror.example/debian-security bookworm-security main
EOF
)
actual=$(QUILLVEX_APT_ETC=$etc sh "$script" --entries)
if [ "$actual" != "$expected" ]; then
    echo "derived entries differ from the expected ones:" >&2
    printf '%s\n' "$expected" > "$etc/expected"
    printf '%s\n' "$actual" > "$etc/actual"
    diff -u "$etc/expected" "$etc/actual" >&2 || true
    exit 1
fi

# Without a Debian 12 entry there is nothing to fetch from, and it says so.
rm "$etc/sources.list.d/debian.sources" "$etc/sources.list" "$etc/sources.list.d/security.list"
if message=$(QUILLVEX_APT_ETC=$etc sh "$script" --entries 2>&1); then
    echo "a folder without Debian 12 entries was accepted: $message" >&2
    exit 1
fi
case "$message" in
    *"no Debian bookworm entries"*) ;;
    *) echo "unexpected refusal: $message" >&2; exit 1 ;;
esac
