#!/usr/bin/env python3
"""Writes webload_failed.jpg, the picture of the load-failed view a web view shows when its page failed.

usage: webload_failed.jpg.py OUTPUT BUNDLE_SOURCE_FOLDER

130 by 100 points on white: a grey page with a folded corner and a torn lower edge, and the brand's red
cross over it.
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from jpeg import generator_main  # noqa: E402

WIDTH, HEIGHT = 130, 100
WHITE = (255, 255, 255)
PAGE = (226, 226, 226)
EDGE = (170, 170, 170)
CROSS = (200, 30, 20)


def picture():
    rows = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    left, top, right, bottom, fold = 40, 12, 90, 84, 14
    for y in range(top, bottom):
        for x in range(left, right):
            # The folded corner is cut off the page; the foot is torn in a zigzag.
            if x - left > (right - left) - fold + (y - top):
                continue
            if y > bottom - 6 and (x // 5) % 2 == (y - bottom) % 2:
                continue
            border = x in (left, right - 1) or y == top or x - left == (right - left) - fold + (y - top)
            rows[y][x] = EDGE if border else PAGE
    # The cross: two thick diagonals over the page's middle.
    cx, cy, half = 65, 50, 16
    for d in range(-half, half + 1):
        for t in range(-2, 3):
            for x, y in ((cx + d + t, cy + d), (cx + d + t, cy - d)):
                rows[y][x] = CROSS
    return rows


if __name__ == "__main__":
    generator_main(__doc__, picture)
