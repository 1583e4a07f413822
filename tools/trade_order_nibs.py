#!/usr/bin/env python3
"""Writes the stock order form nibs into bundle/files: the buy page (2604 TradeBuyPage) and the sell page
(2626 TradeSellPage), each one TradeAction with its fields, price steps, slider, the five-level book
(WeiTuoMaiMaiPan), the two book tables, the strategy picker, the code search list (SearchStockBuy),
the confirmation panel (TradeConfirm) and the positions list under the form (TableChedanGj); the book table's row cell
TableCell_MaiMaiPan and the search list's row SearchStockCellBuy.

usage: trade_order_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import (button, colour, confirm_panel, field, hidden, label, nib_file, page_of, render,  # noqa: E402
                        search_list, string, widget)

LEVELS = ["sell5", "sell4", "sell3", "sell2", "sell1", "buy1", "buy2", "buy3", "buy4", "buy5"]


def book():
    rows = []
    for i, level in enumerate(LEVELS):
        y = 2 + 19 * i
        side = level[:-1]
        n = level[-1]
        rows.append(label(level, (3, y, 24, 18), style="font-size: 12px; color: #9aa5b1;"))
        rows.append(label("%sLabel%s" % (side, n), (27, y, 50, 18), "--", "font-size: 12px; color: white;",
                          align="Qt::AlignRight|Qt::AlignVCenter"))
        rows.append(label("%sNumLabel%s" % (side, n), (77, y, 46, 18), "--", "font-size: 12px; color: white;",
                          align="Qt::AlignRight|Qt::AlignVCenter"))
    # The quote server colours the book for the quote pages' dark ground.
    return widget("WeiTuoMaiMaiPan", "wt_MaiMaiPan", (187, 0, 126, 195), *rows,
                  props=[("backgroundColor", colour(24, 28, 36))])


def step_buttons():
    """The price steps beside the form, three to a row under the book."""
    steps = [(12, "-1"), (13, "-0.1"), (14, "-0.01"), (15, "+0.01"), (16, "+0.1"), (17, "+1")]
    return [button("step%d" % tag, (188 + 42 * (i % 3), 197 + 16 * (i // 3), 40, 15), title, tag,
                   "font-size: 10px;", (232, 235, 239))
            for i, (tag, title) in enumerate(steps)]


def table(name, x):
    inner = widget("VZTableView", "tableView", (0, 0, 146, 100),
                   props=[("rowHeight", "<double>20</double>"), ("backgroundColor", colour(255, 255, 255))])
    return widget("TableMaiMaiPan", name, (x, 232, 146, 100), inner)


def search_cell():
    grey = "font-size: 11px; color: #808080;"
    body = widget("SearchStockCellBuy", "cell", (0, 0, 145, 39),
                  label("_labelName", (8, 3, 90, 19), "", "font-size: 14px; color: #1a1a1a;"),
                  label("_labelCode", (8, 21, 56, 16), "", grey),
                  label("_labelSmall", (66, 21, 60, 16), "", grey),
                  label("_labelRemark", (100, 10, 40, 18), "", grey, hidden=True),
                  widget("VZButton", "_buttonImage", (118, 8, 22, 22), props=[("visible", "<bool>false</bool>")]),
                  props=[("reuseIdentifier", string("SearchStockCellBuy")),
                         ("backgroundColor", colour(255, 255, 255))])
    return nib_file("SearchStockCellBuy", "The order form's code search row.", render(body, 1), __file__)


# The form, its books and the holdings list under them, scrolled as one where the page is shorter.
FORM_HEIGHT = 332 + 33 + 2 * 44


def positions_list(kind):
    # The holdings under the form: a tap loads one into the form and the book; two rows show, more scroll
    # in the list.
    table = widget("VZTableView", "tableView", (0, 33, 320, 2 * 44), props=[
        ("rowHeight", "<double>44</double>"), ("backgroundColor", colour(255, 255, 255))])
    return widget("TableChedanGj", kind, (0, 332, 320, 33 + 2 * 44),
                  hidden("tableType", "tabletype=%s" % kind),
                  hidden("propertyLabel", "40"), table,
                  props=[("autoresizingMask", "<number>2</number>"), ("backgroundColor", colour(255, 255, 255))])


def order_fields(kind, code_hint, buy, able="-", able_frame=(52, 98, 107, 21), ground_height=224):
    """The order form's ground, its hidden kind label (name, text), the code and price fields, the price
    limits, the amount it may order and the amount field."""
    return [
        widget("VZView", "_bgView", (4, 4, 180, ground_height), props=[("backgroundColor", colour(244, 245, 247))]),
        hidden(*kind),
        field("m_pStockCode", (12, 6, 147, 30), code_hint, 4),
        field("m_pPrice", (44, 44, 83, 31), "价格", 8),
        label("m_pRiseStopPrice", (37, 78, 48, 19), "", "font-size: 12px; color: red;"),
        label("m_pFallStopPrice", (111, 78, 48, 19), "", "font-size: 12px; color: blue;"),
        label("m_pAbleAmount", able_frame, able, "font-size: 12px; color: black;"),
        field("m_pAmount", (12, 121, 147, 28), "买入数量" if buy else "卖出数量", 4),
    ]


def order_controls(submit):
    """The amount slider, the submit and refresh buttons and the market-price box with its strategy button."""
    return [
        widget("VZSlider", "_slider", (12, 152, 147, 20),
               props=[("minimumValue", "<double>0</double>"), ("maximumValue", "<double>1</double>"),
                      ("value", "<double>0</double>")]),
        button("m_pSubmitTrade", (12, 175, 100, 32), submit, style="font-size: 16px;"),
        button("_freshBtn", (120, 175, 39, 32), "刷新", style="font-size: 12px;"),
        button("btnSJWT", (12, 209, 20, 20)),
        label("lableSJWT", (34, 209, 56, 20), "市价委托"),
        button("btnSJCL", (92, 208, 92, 22), "不支持市价委托", style="font-size: 11px;", background=(232, 235, 239)),
    ]


def form(kind):
    buy = kind == "buy"
    children = (order_fields(("tradeType", "tradetype=%s" % kind), "股票代码", buy)
                + order_controls("买入" if buy else "卖出") + step_buttons())
    children += [
        table("m_pTableLMaiMaiPan", 10),
        table("m_pTableRMaiMaiPan", 164),
        # The code search list under the code field.
        search_list("SearchStockBuy", (12, 36, 147, 156)),
        # The two-phase order's confirmation panel, shown as a pop-up over the page by the form.
        confirm_panel("TradeConfirm", "_tradeConfirm", "委托确认", ("confirmType", "confirmtype=%s" % kind)),
        widget("RZRQSinglePicker", "_picker", (0, 0, 1, 1), props=[("visible", "<bool>false</bool>")]),
    ]
    # As tall as its content: the scroll view around it takes the page's height.
    return widget("TradeAction", "tradeAction", (0, 0, 320, 332), *children,
                  props=[("autoresizingMask", "<number>2</number>"), ("backgroundColor", colour(255, 255, 255))])


def page(kind, page_id, title):
    # The book beside the form and the holdings under it are components of the page itself, so their
    # answers and appearances reach them; all in the page's scroll view, which scrolls them together when
    # the page is shorter than they are.
    scroll = widget("VZScrollView", "scroll", (0, 0, 320, 367), form(kind), book(),
                    positions_list("mairu" if kind == "buy" else "maichu"),
                    props=[("autoresizingMask", "<number>18</number>"),
                           ("contentSize", "<sizef><width>320</width><height>%d</height></sizef>" % FORM_HEIGHT),
                           ("backgroundColor", colour(255, 255, 255))])
    return page_of(__file__, "Page %d, the %s order form." % (page_id, kind), page_id, title, [scroll])


def cell():
    style = "font-size: 12px; color: black;"
    body = widget("TableCellMaiMaiPan", "cell", (0, 0, 146, 20),
                  label("LabelIndex", (2, 0, 34, 20), "", style),
                  label("LabelPrice", (36, 0, 54, 20), "", style, align="Qt::AlignRight|Qt::AlignVCenter"),
                  label("LabelAmount", (90, 0, 54, 20), "", style, align="Qt::AlignRight|Qt::AlignVCenter"),
                  props=[("reuseIdentifier", string("Cell_MaiMaiPan"))])
    return nib_file("TableCell_MaiMaiPan", "The row of the order form's book tables.", render(body, 1), __file__)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    files = {"TradeBuyPage.ui": page("buy", 2604, "买入"), "TradeSellPage.ui": page("sell", 2626, "卖出"),
             "TableCell_MaiMaiPan.ui": cell(), "SearchStockCellBuy.ui": search_cell()}
    for name, text in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
