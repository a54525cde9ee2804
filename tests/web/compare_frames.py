#!/usr/bin/env python3
"""Compares the frames program's lines from the desktop's SDL 2 build and from the page
(tests/web/frames.cpp): the same frames at the same ticks, frame by frame the whole screen and
everything but the panels' text, and the one frame printed whole pixel by pixel. Prints what it
found; fails when the two played different frames, or when a frame of play differs anywhere but
in the panels' text (a banner is text too, and is counted).
  compare_frames.py DESKTOP_LINES PAGE_LINES"""
import sys


def read(path):
    frames, rows = [], {}
    for line in open(path, encoding="ascii", errors="replace"):
        f = line.split()
        if len(f) == 7 and f[0] == "frame":
            frames.append(f)
        elif len(f) == 3 and f[0] == "row":
            rows[int(f[1])] = bytes.fromhex(f[2])
    return frames, rows


def main():
    desktop, desktop_rows = read(sys.argv[1])
    page, page_rows = read(sys.argv[2])
    if not desktop or [f[:5] for f in desktop] != [f[:5] for f in page]:
        print("frames: the two did not show the same frames at the same ticks", file=sys.stderr)
        return 1
    same = text_only = 0
    banners = {}
    bad = []
    for d, p in zip(desktop, page):
        if d[6] == p[6]:
            same += 1
        elif d[5] == p[5]:
            text_only += 1
        elif d[4] != "play":
            banners[d[4]] = banners.get(d[4], 0) + 1
        else:
            bad.append(" ".join(d[:5]))
    print(f"frames: {len(desktop)} frames compared: {same} identical, {text_only} differing only "
          f"in the panels' text, {sum(banners.values())} with a banner differing "
          f"({', '.join(f'{n} {s}' for s, n in sorted(banners.items()))}), "
          f"{len(bad)} differing elsewhere {' '.join(bad[:3])}")
    if sorted(desktop_rows) != list(range(480)) or sorted(page_rows) != list(range(480)):
        print("frames: the frame printed whole is missing", file=sys.stderr)
        return 1
    differ, largest, where = 0, 0, [640, 480, -1, -1]
    for y in range(480):
        a, b = desktop_rows[y], page_rows[y]
        for x in range(640):
            if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3]:
                differ += 1
                largest = max(largest, *(abs(a[3 * x + c] - b[3 * x + c]) for c in range(3)))
                where = [min(where[0], x), min(where[1], y), max(where[2], x), max(where[3], y)]
    box = f"within x {where[0]}-{where[2]}, y {where[1]}-{where[3]}" if differ else ""
    print(f"frames: the frame printed whole: {differ} of 307200 pixels differ, by at most "
          f"{largest} of 255 in a channel {box}")
    return 1 if bad else 0


sys.exit(main())
