#!/usr/bin/env python3
"""Writes email_aboult.png (see tools/settings_page_pictures.py).

usage: email_aboult.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from settings_page_pictures import PICTURES  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, PICTURES["email_aboult.png"])
