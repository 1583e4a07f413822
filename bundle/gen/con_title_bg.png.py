#!/usr/bin/env python3
"""Writes con_title_bg.png, the pattern behind the notice list's header (name and update time).

usage: con_title_bg.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from news_pictures import notice_header  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, notice_header)
