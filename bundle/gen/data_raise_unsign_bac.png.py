#!/usr/bin/env python3
"""Writes data_raise_unsign_bac.png, the value button background of a rising unsigned DDE value.

usage: data_raise_unsign_bac.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from grid_pictures import raise_unsigned_button  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, raise_unsigned_button)
