#!/usr/bin/env python3
"""Writes btn_bg_sort.png, the backing of the sort mark over the sorted column's title in the landscape data grid.

usage: btn_bg_sort.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from grid_pictures import sort_mark  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, sort_mark)
