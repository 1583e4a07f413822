#!/usr/bin/env python3
"""Writes menu_item_normal.png, the face of a menu entry at rest (see tools/menu_pictures.py).

usage: menu_item_normal.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from menu_pictures import cell  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: cell("normal"))
