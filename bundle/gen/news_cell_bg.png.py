#!/usr/bin/env python3
"""Writes news_cell_bg.png, the background of the message list's next-page row: white with a grey bottom rule.

usage: news_cell_bg.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from market_pictures import list_cell_background  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, list_cell_background)
