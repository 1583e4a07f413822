#!/usr/bin/env python3
"""Writes login_btn_hover.png, the login button's pressed face.

usage: login_btn_hover.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from png import generator_main  # noqa: E402
from trade_login_pictures import face  # noqa: E402

if __name__ == "__main__":
    generator_main(__doc__, lambda: face("login_pressed"))
