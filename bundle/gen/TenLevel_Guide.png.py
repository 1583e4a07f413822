#!/usr/bin/env python3
"""Writes TenLevel_Guide.png, the ten-level book's first-use guide.

usage: TenLevel_Guide.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from book_pictures import ten_level_guide  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, ten_level_guide)
