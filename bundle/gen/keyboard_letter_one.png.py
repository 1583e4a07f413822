#!/usr/bin/env python3
"""Writes keyboard_letter_one.png, the search page's pressed letter key face.

usage: keyboard_letter_one.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from keyboard_pictures import letter_key  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: letter_key("one"))
