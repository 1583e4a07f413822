#!/usr/bin/env python3
"""Writes wt_arrow_right.png, the arrow of the history date head and the trading grid's pages.

usage: wt_arrow_right.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from trade_grid_pictures import arrow  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: arrow(False))
