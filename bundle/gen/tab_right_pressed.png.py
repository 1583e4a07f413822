#!/usr/bin/env python3
"""Writes tab_right_pressed.png, the pressed face of the right segment of the segment control.

usage: tab_right_pressed.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from ui_pictures import tab_piece  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: tab_piece("right", pressed=True))
