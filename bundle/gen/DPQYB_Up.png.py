#!/usr/bin/env python3
"""Writes DPQYB_Up.png, the K-line chart's mark of a turn to the sunny band, a small sun over the bar.

usage: DPQYB_Up.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from kline_pictures import turn_up  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, turn_up)
