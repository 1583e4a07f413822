#!/usr/bin/env python3
"""Writes the plain page nibs of bundle/files: one PageView per page whose subsystem has no nib of its
own yet, showing the page's title (also its navigation title) and its page id.

usage: tools/plain_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import number, output_folder, page_nib, render, string, widget, write_nib  # noqa: E402

# nib name, page id, title
PAGES = [
    ("IndexListPage", 2202, "行情"),
    ("MarketRankPage", 2203, "排行"),
    ("SectorListPage", 2204, "板块"),
    ("IndexTrendPage", 2210, "指数"),
    ("PriceWarningPage", 2104, "股价预警"),
    # The pages the home screens open whose own subsystems come later.
    ("WarningListPage", 2105, "股价预警"),
    # The trading pages until their issues bring the real nibs.
    ("TradePositionsPage", 2605, "持仓"),
    ("TradeCancelPage", 2606, "撤单"),
    ("TradeQueryMenuPage", 2607, "查询"),
    ("TradeDayTradesPage", 2609, "当日成交"),
    ("TradeDayOrdersPage", 2610, "当日委托"),
    ("TradeHistoryTradesPage", 2611, "历史成交"),
    ("TradeHistoryOrdersPage", 2612, "历史委托"),
    # The fund detail page until its issue brings the real nib.
    # The multi-bank pages of later issues that the multi-bank menu lists.
]



def text(name, geometry, value, style):
    return render(widget("QLabel", name, geometry, props=[
        ("autoresizingMask", number(2)), ("text", string(value)), ("styleSheet", string(style))]), 2, 1)


def page(page_id, title):
    body = (text("title", (0, 120, 320, 40), title, "color: white; font-size: 24px; qproperty-alignment: AlignCenter;")
            + text("pageId", (0, 164, 320, 24), str(page_id),
                   "color: #9aa5b1; font-size: 14px; qproperty-alignment: AlignCenter;"))
    comment = f"Plain page {page_id}: its title until its subsystem brings the real nib."
    return page_nib(__file__, comment, page_id, title, body, (24, 28, 36), indent=1, tag=False)


def main():
    out = output_folder(sys.argv, __file__)
    for nib, page_id, title in PAGES:
        write_nib(out, nib, page(page_id, title))


if __name__ == "__main__":
    main()
