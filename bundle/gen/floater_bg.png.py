#!/usr/bin/env python3
"""Writes floater_bg.png, the background of the K-line cursor's time box (stretched).

usage: floater_bg.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from kline_pictures import floater_bg  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, floater_bg)
