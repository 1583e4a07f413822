#!/usr/bin/env python3
"""Writes scroll_title.png, the background of a column title of the landscape data grid.

usage: scroll_title.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from grid_pictures import title_cell  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, title_cell)
