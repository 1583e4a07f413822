#!/usr/bin/env python3
"""Writes pushNews_down_pressed.png, a bar button of the pushed-news reader (see tools/message_pictures.py).

usage: pushNews_down_pressed.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from message_pictures import PICTURES  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, PICTURES["pushNews_down_pressed.png"])
