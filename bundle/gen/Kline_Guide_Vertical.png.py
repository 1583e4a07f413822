#!/usr/bin/env python3
"""Writes Kline_Guide_Vertical.png, a picture of the K-line pages (see tools/kline_page_pictures.py).

usage: Kline_Guide_Vertical.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from kline_page_pictures import guide_vertical  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, guide_vertical)
