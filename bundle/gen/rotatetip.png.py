#!/usr/bin/env python3
"""Writes rotatetip.png, the rotate-the-device tip: a dark box of 151 by 151 points with a phone outline
turned a quarter and a curved arrow above it, in white.

usage: rotatetip.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import math
import os
import sys

SIZE = 151
WHITE = (255, 255, 255, 255)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    output, source = argv
    sys.path.insert(0, os.path.join(source, "..", "tools"))
    from tiny_png import png_rgba, rounded_box
    rows = rounded_box(SIZE, SIZE, 6, (30, 30, 30, 200))

    def put(x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            rows[y][x] = WHITE

    # The phone lying on its side: an outline 80 wide, 44 high, with a dot for the button.
    left, top, right, bottom = 35, 80, 115, 124
    for x in range(left, right + 1):
        for t in range(3):
            put(x, top + t)
            put(x, bottom - t)
    for y in range(top, bottom + 1):
        for t in range(3):
            put(left + t, y)
            put(right - t, y)
    for y in range(99, 106):
        for x in range(105, 110):
            put(x, y)
    # The arrow: a quarter arc over the phone with a head at its right end.
    cx, cy, r = 75, 78, 40
    for step in range(0, 900):
        a = math.radians(200 + step * 0.13)
        for w in (-1, 0, 1):
            put(round(cx + (r + w) * math.cos(a)), round(cy + (r + w) * math.sin(a)))
    end_x, end_y = round(cx + r * math.cos(math.radians(317))), round(cy + r * math.sin(math.radians(317)))
    for i in range(9):
        for j in range(-i // 2, i // 2 + 1):
            put(end_x + 4 - i + j, end_y - 4 + i)
            put(end_x - 4 + i, end_y + 2 + j)
    with open(output, "wb") as f:
        f.write(png_rgba(rows))


if __name__ == "__main__":
    main(sys.argv[1:])
