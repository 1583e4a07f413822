#!/usr/bin/env python3
"""Writes DelSelfStockSelect.png, the pressed delete-from-self-selected button.

usage: DelSelfStockSelect.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from quote_pictures import self_stock_button  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: self_stock_button(add=False, pressed=True))
