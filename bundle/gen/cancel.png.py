#!/usr/bin/env python3
"""Writes cancel.png, the download alert's cancel button: a white cross in a grey ring, 38 by 37.

usage: cancel.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402


def cancel_button(width=38, height=37):
    cx, cy, radius = (width - 1) / 2, (height - 1) / 2, 13
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            d = math.hypot(x - cx, y - cy)
            on_cross = d < radius - 4 and (abs((x - cx) - (y - cy)) < 1.6 or abs((x - cx) + (y - cy)) < 1.6)
            if on_cross:
                row.append((255, 255, 255, 255))
            elif d < radius:
                row.append((90, 96, 104, 230))
            elif d < radius + 1.5:
                row.append((255, 255, 255, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


if __name__ == "__main__":
    generator_main(__doc__, cancel_button)
