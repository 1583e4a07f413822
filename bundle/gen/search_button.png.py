#!/usr/bin/env python3
"""Writes search_button.png, a button of the home page's navigation bar.

usage: search_button.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
import home_pictures as pictures  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: pictures.bar_button("search_button.png"))
