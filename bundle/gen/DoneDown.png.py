#!/usr/bin/env python3
"""Writes DoneDown.png, the DONE key face while pressed where DoneUp.png is the face at rest (the
mobile-number binding alert's number pad).

usage: DoneDown.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from settings_pictures import done_key  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: done_key(pressed=False))
