#!/usr/bin/env python3
"""Writes Position_Syn_Bg.png, a picture of the holdings pages (see tools/holdings_pictures.py).

usage: Position_Syn_Bg.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from holdings_pictures import position_syn_bg  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, position_syn_bg)
