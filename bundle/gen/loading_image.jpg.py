#!/usr/bin/env python3
"""Writes loading_image.jpg, the picture of the loading view a web view shows while its page loads.

usage: loading_image.jpg.py OUTPUT BUNDLE_SOURCE_FOLDER

130 by 100 points on white: a ring of twelve dots fading from the brand's red to light grey.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from jpeg import generator_main  # noqa: E402

WIDTH, HEIGHT = 130, 100
WHITE = (255, 255, 255)
BRAND = (158, 3, 0)
FADED = (225, 215, 215)
DOTS, RING, DOT = 12, 30, 6


def picture():
    rows = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    cx, cy = WIDTH // 2, HEIGHT // 2
    for i in range(DOTS):
        t = i / (DOTS - 1)
        colour = tuple(round(BRAND[k] + (FADED[k] - BRAND[k]) * t) for k in range(3))
        angle = 2 * math.pi * i / DOTS
        dx, dy = cx + RING * math.sin(angle), cy - RING * math.cos(angle)
        for y in range(int(dy - DOT), int(dy + DOT) + 1):
            for x in range(int(dx - DOT), int(dx + DOT) + 1):
                if (x - dx) ** 2 + (y - dy) ** 2 <= DOT * DOT:
                    rows[y][x] = colour
    return rows


if __name__ == "__main__":
    generator_main(__doc__, picture)
