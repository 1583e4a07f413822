#!/usr/bin/env python3
"""Writes the margin order pages' nibs into bundle/files: each page holds RZRQAction (its hidden
"tradetype=" label, code, price and amount fields, limits, available amount, slider, submit and refresh
buttons, the market-price box with its strategy button and picker, the price steps, the account figures,
the code search list RZRQSearchStockBuy and the confirmation panel RZRQConfirm of the same kind), the book
WeiTuoMaiMaiPan beside it, and under the form either the two book tables or, on 2653 and 2664, a margin
grid whose tapped row fills the form (on 2658 and 2659 too). The pieces are tools/nib_writer.py's
and the stock order form's (tools/trade_order_nibs.py: the book, its tables, the price steps).

usage: margin_order_nibs.py [BUNDLE_FILES_FOLDER]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import (colour, confirm_panel, hidden, label, number, output_folder, page_of,  # noqa: E402
                        search_list, widget, write_nib)
from trade_order_nibs import book, order_controls, order_fields, step_buttons, table  # noqa: E402

# page id, nib name, kind, title, submit title, grid request id (or None)
PAGES = [
    (2651, "MarginFinancingBuyPage", "rongzimairu", "融资买入", "融资买入", None),
    (2662, "MarginShortSellPage", "rongquanmaichu", "融券卖出", "融券卖出", None),
    (2653, "MarginSellToRepayPage", "maiquanhuankuan", "卖券还款", "卖券还款", 2010),
    (2664, "MarginBuyToReturnPage", "maiquanhuanquan", "买券还券", "买券还券", 1978),
    # The repayments a debt detail's row opens: the grid lists the debts of that kind.
    (2659, "MarginSellToRepayDebtPage", "maiquanhuankuan", "卖券还款", "卖券还款", 1975),
    (2658, "MarginBuyToReturnDebtPage", "maiquanhuanquan", "买券还券", "买券还券", 1978),
    (2671, "MarginCollateralBuyPage", "danbaopinmairu", "担保品买入", "买入", None),
    (2672, "MarginCollateralSellPage", "danbaopinmaichu", "担保品卖出", "卖出", None),
]
BUY = {"rongzimairu", "maiquanhuanquan", "danbaopinmairu"}
SMALL = "font-size: 11px; color: #333a44;"
FIGURE = "font-size: 11px; color: black;"


def figures():
    # Two lines of account figures under the form: captions and the controls' labels.
    return [
        label("captionAbleMoney", (4, 231, 50, 16), "可用余额", SMALL),
        label("m_pAbleMoney", (56, 231, 96, 16), "", FIGURE),
        label("captionRatio", (156, 231, 68, 16), "维持担保比例", SMALL),
        label("m_pCollRation", (226, 231, 90, 16), "", FIGURE),
        # Each caption two points before its value, the three values as wide as "326220.00" needs.
        label("m_pBZLLabel", (4, 248, 56, 16), "保证金可用", SMALL),
        label("m_pSafeMoney", (62, 248, 66, 16), "", FIGURE),
        label("captionLiabilities", (132, 248, 24, 16), "负债", SMALL),
        label("m_totalLiabilities", (158, 248, 66, 16), "", FIGURE),
        label("captionOwed", (228, 248, 24, 16), "应还", SMALL),
        label("m_totalOwed", (254, 248, 64, 16), "", FIGURE),
    ]


def form(kind, submit, grid):
    children = (order_fields(("tradeType", "tradetype=%s" % kind), "证券代码", kind in BUY, "", (56, 98, 103, 21))
                + order_controls(submit) + step_buttons() + figures())
    if not grid:
        children += [table("m_pTableLMaiMaiPan", 10), table("m_pTableRMaiMaiPan", 164)]
    children += [
        search_list("RZRQSearchStockBuy", (12, 36, 147, 156)),
        confirm_panel("RZRQConfirm", "_tradeConfirm", "委托确认", ("confirmType", "tradetype=%s" % kind)),
        widget("RZRQSinglePicker", "_picker", (0, 0, 1, 1), props=[("visible", "<bool>false</bool>")]),
    ]
    return widget("RZRQAction", "rzrqAction", (0, 0, 320, 266 if grid else 367), *children,
                  props=[("backgroundColor", colour(255, 255, 255))])


def grid(request_id):
    return widget("RZRQDataGridComponent", "grid", (0, 266, 320, 101),
                  hidden("_propertyReqRows", "20"), hidden("_propertyProtocalId", str(request_id)),
                  hidden("_propertyCellHeight", "30"), hidden("_propertyDataId", "2102"),
                  props=[("tag", number(request_id)), ("autoresizingMask", number(18))])


def page(page_id, kind, title, submit, request_id):
    body_form = form(kind, submit, request_id)
    if not request_id:
        body_form = [line.replace("<y>232</y>", "<y>266</y>") for line in body_form]
    children = [body_form, book()]
    if request_id:
        children.append(grid(request_id))
    return page_of(__file__, "Page %d, the margin order form %s." % (page_id, kind), page_id, title, children)


def main():
    out = output_folder(sys.argv, __file__)
    for page_id, name, kind, title, submit, request_id in PAGES:
        write_nib(out, name, page(page_id, kind, title, submit, request_id))


if __name__ == "__main__":
    main()
