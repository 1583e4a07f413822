#!/usr/bin/env python3
"""Writes pt_normal.png, the index strip's state point while closed (see tools/selfstock_pictures.py).

usage: pt_normal.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from selfstock_pictures import state_point  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: state_point(False))
