"""Holds the page's zip to what the common hosts of web games take, and to the page's budget:
    python3 host_zip.py ZIP                  checks ZIP; prints each rule; status 1 on a miss
    python3 host_zip.py --broken-copies ZIP  checks that broken copies of ZIP are refused

A host unpacks the zip and serves index.html from its root, so every path is relative and
the page names its files relatively; it takes at most MAX_FILES files, paths of at most
MAX_PATH characters and no file over MAX_FILE_BYTES. The page downloads everything at start:
at most MAX_GZIPPED bytes, each file gzipped as a server sends it.
"""
import gzip
import random
import re
import sys
import tempfile
import zipfile
from pathlib import Path

MAX_FILES = 1000
MAX_PATH = 200
MAX_FILE_BYTES = 200 * 1000 * 1000
MAX_GZIPPED = 1200000
# An address in the page that leaves its folder: a root, another host or a way up.
NOT_RELATIVE = re.compile(r'(?:src|href)="(/|[a-z]+:(?!,)|\.\./)', re.I)


def misses(zip_path):
    """The rules ZIP breaks, each a line; none for a zip the hosts take."""
    try:
        archive = zipfile.ZipFile(zip_path)
        damaged = archive.testzip()
    except (zipfile.BadZipFile, OSError, EOFError) as error:
        return [f"not a whole zip: {error}"]
    if damaged:
        return [f"not a whole zip: {damaged} is damaged"]
    entries = [e for e in archive.infolist() if not e.is_dir()]
    found = []
    if len(entries) > MAX_FILES:
        found.append(f"{len(entries)} files, more than {MAX_FILES}")
    for e in entries:
        if len(e.filename) > MAX_PATH:
            found.append(f"a path of {len(e.filename)} characters, more than {MAX_PATH}: {e.filename[:40]}...")
        if e.filename.startswith('/') or '\\' in e.filename or '..' in e.filename.split('/'):
            found.append(f"a path that is not relative: {e.filename}")
        if e.file_size > MAX_FILE_BYTES:
            found.append(f"{e.filename} is {e.file_size} bytes, more than {MAX_FILE_BYTES}")
    names = {e.filename for e in entries}
    if 'index.html' not in names:
        found.append("no index.html at the root")
    else:
        page = archive.read('index.html').decode('utf-8', 'replace')
        for m in NOT_RELATIVE.finditer(page):
            found.append(f"index.html names a file not relatively: {page[m.start():m.end() + 30].splitlines()[0]}")
        named = set(re.findall(r'(?:src|href)="([^":/?#]+)"', page))
        for missing in sorted(named - names):
            found.append(f"index.html names {missing}, which is not in the zip")
    if not found:
        gzipped = sum(len(gzip.compress(archive.read(e), 9)) for e in entries)
        print(f"host-zip: {len(entries)} files, the longest path {max(len(n) for n in names)} "
              f"characters, the largest file {max(e.file_size for e in entries)} bytes, "
              f"{gzipped} bytes gzipped")
        if gzipped > MAX_GZIPPED:
            found.append(f"{gzipped} bytes gzipped, more than {MAX_GZIPPED}")
    return found


def copy_with(source, out, change):
    """A copy of the zip source at out, its entries passed through change(name, bytes), which
    returns the (name, bytes) pairs to write."""
    with zipfile.ZipFile(source) as a, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as b:
        for e in a.infolist():
            for name, data in change(e.filename, a.read(e)):
                b.writestr(name, data)


def truncated(source, out):
    data = Path(source).read_bytes()
    Path(out).write_bytes(data[:len(data) // 2])


def big_file(name, data):
    yield name, data
    if name == 'index.html':
        yield 'big.bin', bytes(MAX_FILE_BYTES + 1)


# Each broken copy and the words its refusal must hold.
BROKEN = [
    ("half the zip", lambda s, o: truncated(s, o), "not a whole zip"),
    ("the page in a folder", lambda s, o: copy_with(s, o, lambda n, d: [('quillvex/' + n, d)]),
     "no index.html at the root"),
    ("more than 1000 files", lambda s, o: copy_with(s, o, lambda n, d: [(n, d)] + (
        [(f'more/{k}.txt', b'') for k in range(MAX_FILES + 1)] if n == 'index.html' else [])),
     f"more than {MAX_FILES}"),
    ("a path of 201 characters", lambda s, o: copy_with(s, o, lambda n, d: [(n, d)] + (
        [('p' * (MAX_PATH - 2) + '.js', b'')] if n == 'index.html' else [])),
     f"more than {MAX_PATH}"),
    ("a file over 200 MB", lambda s, o: copy_with(s, o, big_file), f"more than {MAX_FILE_BYTES}"),
    ("a page over its budget", lambda s, o: copy_with(s, o, lambda n, d: [(n, d)] + (
        [('noise.bin', random.Random(1).randbytes(MAX_GZIPPED))]
        if n == 'index.html' else [])), f"more than {MAX_GZIPPED}"),
    ("a page that names a file from the root", lambda s, o: copy_with(s, o, lambda n, d: [(n, (
        d.replace(b'href="manifest.webmanifest"', b'href="/manifest.webmanifest"'))
        if n == 'index.html' else d)]), "not relatively"),
    ("a page that names a missing file", lambda s, o: copy_with(s, o, lambda n, d: [] if n ==
        'manifest.webmanifest' else [(n, d)]), "not in the zip"),
]


def main():
    if sys.argv[1] == '--broken-copies':
        source = sys.argv[2]
        failed = 0
        with tempfile.TemporaryDirectory() as folder:
            for what, make, words in BROKEN:
                out = Path(folder) / 'broken.zip'
                make(source, out)
                found = misses(out)
                ok = any(words in line for line in found)
                print(f"{'ok  ' if ok else 'FAIL'} a zip with {what} is refused: "
                      f"{'; '.join(found) if found else 'it passed'}")
                failed += not ok
                out.unlink()
        return 1 if failed else 0
    found = misses(sys.argv[1])
    for line in found:
        print(f"host-zip: {line}", file=sys.stderr)
    print(f"host-zip: {sys.argv[1]} {'is refused' if found else 'is ready for the hosts'}")
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
