#!/usr/bin/env python3
"""Writes btn_buy_on.png, a picture of the stock order form.

usage: btn_buy_on.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from trade_order_pictures import buy_on  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, buy_on)
