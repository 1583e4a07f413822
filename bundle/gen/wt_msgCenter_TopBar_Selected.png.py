#!/usr/bin/env python3
"""Writes wt_msgCenter_TopBar_Selected.png, the selection mark under the chosen title of a tabber's bar.

usage: wt_msgCenter_TopBar_Selected.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from ui_pictures import top_bar_mark  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, top_bar_mark)
