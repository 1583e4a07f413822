#!/usr/bin/env python3
"""Writes wt_unselected_btn.png, the deferral box of the fund forms (see tools/account_pictures.py).

usage: wt_unselected_btn.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from account_pictures import PICTURES  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, PICTURES["com_btn_check.png"])
