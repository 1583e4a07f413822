#!/usr/bin/env python3
"""Writes DPQYB_Menu_Disable.png, the face of the index overlay entry when it does not work for the stock shown (see tools/menu_pictures.py).

usage: DPQYB_Menu_Disable.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from menu_pictures import cell  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: cell("disabled"))
