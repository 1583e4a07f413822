#!/usr/bin/env python3
"""Writes sun.png, one of the market-barometer strip's weather icons, a sun for the sunny band.

usage: sun.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from kline_pictures import sun  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, sun)
