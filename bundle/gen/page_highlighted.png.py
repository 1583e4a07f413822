#!/usr/bin/env python3
"""Writes page_highlighted.png, the introduction's dot of the current page.

usage: page_highlighted.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
import home_pictures as pictures  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: pictures.page_dot(True))
