#!/usr/bin/env python3
"""Writes the nibs of the cache-id web pages into bundle/files: one PageView per page holding a
webViewCacheIdPage, which makes its own web view (2008 from the system settings, 2009 the other
editions' and about pages, 2022 the feedback page, 2250 the holdings help).

usage: cache_id_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_nibs import nib  # noqa: E402

PAGES = [
    ("SystemConfigWebPage", 2008, "网页", "The cache-id web page 2008 of the system settings"),
    ("CacheIdWebPage", 2009, "网页", "The cache-id web page 2009"),
    ("FeedbackPage", 2022, "意见反馈", "The feedback page 2022"),
    ("HoldingsHelpPage", 2250, "帮助", "The cache-id web page 2250 of the holdings help"),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for name, page_id, title, comment in PAGES:
        with open(os.path.join(sys.argv[1], name + ".ui"), "w", encoding="utf-8") as f:
            f.write(nib(name, page_id, "webViewCacheIdPage", title, comment + " (written by tools/cache_id_nibs.py)", False)
                    .replace(" (written by tools/web_nibs.py)", ""))


if __name__ == "__main__":
    main()
