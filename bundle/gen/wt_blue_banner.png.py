#!/usr/bin/env python3
"""Writes wt_blue_banner.png, a picture of the keep-online dial.

usage: wt_blue_banner.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from trade_settings_pictures import BLUE, GREY, banner, confirm, footer, header, pin, spot  # noqa: E402,F401

if __name__ == "__main__":
    generator_main(__doc__, lambda: banner(BLUE))
