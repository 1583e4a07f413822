#!/usr/bin/env python3
"""Writes home_xtsz.png, a shortcut icon of the home screens (tools/home_pictures.py).

usage: home_xtsz.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
import home_pictures as pictures  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: pictures.icon("home_xtsz.png"))
