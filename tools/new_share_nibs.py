#!/usr/bin/env python3
"""Writes the nibs of the new-share pages of bundle/files: the trading grid (40 rows a page, its hidden
setting labels), the business component beside it and the two arrow buttons under it.

usage: tools/new_share_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import arrows, box, hidden_labels, number, output_folder, page_nib, write_nib  # noqa: E402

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
    out = output_folder(sys.argv, __file__)
    for nib, page_id, business, title in PAGES:
        write_nib(out, nib, page(page_id, business, title))


if __name__ == "__main__":
    main()
