#!/usr/bin/env python3
"""Writes stocks_gray.png, the unlit rating star the stock quote head shows under each lit one.

usage: stocks_gray.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from quote_pictures import STAR_UNLIT_COLOUR, star  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: star(STAR_UNLIT_COLOUR))
