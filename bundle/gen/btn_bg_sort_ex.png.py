#!/usr/bin/env python3
"""Writes btn_bg_sort_ex.png for the self-selected grids (see tools/selfstock_grid_pictures.py).

usage: btn_bg_sort_ex.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from selfstock_grid_pictures import btn_bg_sort_ex  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, btn_bg_sort_ex)
