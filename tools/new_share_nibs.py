#!/usr/bin/env python3
"""Writes the nibs of the new-share pages of bundle/files: the trading grid (40 rows a page, its hidden
setting labels), the business component beside it and the two arrow buttons under it.

usage: tools/new_share_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import arrows, box, hidden_labels, number, page_nib  # noqa: E402

# nib name, page id, business class, title
PAGES = [
    ("TradeAllotmentPage", 2613, "XGPHGrid", "新股配号"),
    ("TradeLotteryPage", 2614, "ZQCXGrid", "中签查询"),
]

COMMENT = """Page {page}, {title}: the trading grid with its hidden settings (rows a page), the business component
     that writes the grid's request, and the arrows under the grid that show whether more columns lie
     left or right."""


def page(page_id, business, title):
    body = (box(business, "business", (0, 0, 0, 0), indent=2)
            + box("TradeDataGridComponent", "grid", (0, 0, 320, 337),
                  hidden_labels([("_propertyReqRows", "40"), ("_propertyProtocalId", ""),
                                 ("_propertyCellHeight", "40")], 3),
                  props=[("autoresizingMask", number(18)), ("tag", number(page_id))], indent=2)
            + arrows(2))
    comment = COMMENT.format(page=page_id, title=title)
    return page_nib(__file__, comment, page_id, title, body, (234, 231, 228), indent=1)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "bundle", "files")
    for nib, page_id, business, title in PAGES:
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(page(page_id, business, title))


if __name__ == "__main__":
    main()
