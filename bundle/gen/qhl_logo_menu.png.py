#!/usr/bin/env python3
"""Writes qhl_logo_menu.png, a picture of the tab bar or the page menu button (see tools/bar_icons.py).

usage: qhl_logo_menu.png.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import bar_icons  # noqa: E402

bar_icons.write(sys.argv[1])
