#!/usr/bin/env python3
"""Writes back_btn.png (see tools/news_pictures.py).

usage: back_btn.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from news_pictures import back_button  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, back_button)
