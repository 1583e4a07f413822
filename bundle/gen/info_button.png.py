#!/usr/bin/env python3
"""Writes info_button.png, the highlight under the chosen item of that bar.

usage: info_button.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from ui_pictures import info_piece  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: info_piece(button=True))
