#!/usr/bin/env python3
"""Writes btn_bg_tech.png, the face of the K-line chart's period and indicator buttons: a light grey cell
with a soft top-to-bottom shade, 3-point rounded corners and a one-point grey border. Buttons stretch it
at its middle column and row, so the corners keep their size.

usage: btn_bg_tech.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402

SIZE, CORNER, SAMPLES = 15, 3, 4
TOP, BOTTOM, BORDER = (250, 250, 250), (222, 224, 228), (150, 154, 160)


def inside_rounded(inset):
    r = max(0.0, CORNER - inset)
    lo, hi = inset, SIZE - inset

    def inside(px, py):
        if not (lo <= px <= hi and lo <= py <= hi):
            return False
        cx = min(max(px, lo + r), hi - r)
        cy = min(max(py, lo + r), hi - r)
        return math.hypot(px - cx, py - cy) <= r

    return inside


def coverage(inside, x, y):
    hits = sum(inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
               for sy in range(SAMPLES) for sx in range(SAMPLES))
    return hits / (SAMPLES * SAMPLES)


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def face():
    outer, inner = inside_rounded(0.0), inside_rounded(1.0)
    rows = []
    for y in range(SIZE):
        fill = blend(TOP, BOTTOM, y / (SIZE - 1))
        row = []
        for x in range(SIZE):
            alpha = coverage(outer, x, y)
            mix = blend(BORDER, fill, coverage(inner, x, y) / alpha) if alpha else fill
            row.append(mix + (round(255 * alpha),))
        rows.append(row)
    return rows


if __name__ == "__main__":
    generator_main(__doc__, face)
