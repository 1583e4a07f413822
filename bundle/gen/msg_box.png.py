#!/usr/bin/env python3
"""Writes msg_box.png, the box behind a toast: a dark translucent box with round corners and a light rim,
20 by 20 points, stretched by its middle row and column.

usage: msg_box.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    output, source = argv
    sys.path.insert(0, os.path.join(source, "..", "tools"))
    from tiny_png import png_rgba, rounded_box
    rows = rounded_box(20, 20, 8, (20, 20, 20, 220), border=(200, 200, 200, 230))
    with open(output, "wb") as f:
        f.write(png_rgba(rows))


if __name__ == "__main__":
    main(sys.argv[1:])
