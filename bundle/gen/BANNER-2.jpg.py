#!/usr/bin/env python3
"""Writes BANNER-2.jpg, default banner 2 of the first home screen.

usage: BANNER-2.jpg.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from jpeg import generator_main  # noqa: E402
import home_pictures as pictures  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: pictures.banner(2))
