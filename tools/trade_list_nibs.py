#!/usr/bin/env python3
"""Writes the stock order list nibs into bundle/files: the cancel page (2606 TradeCancelPage, the "chedan"
list with its cancel panel), the positions page (2605 TradePositionsPage, the fund panel WtChiCang over
the "chicang" list), today's deals and orders (2609, 2610), the two history queries (2611, 2612: the
date-range form TableTradeSearchDay over its result list), the date view "datePicker", and the list rows
TableCellChedan and TableCellSearch.

usage: trade_list_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import (button, colour, confirm_panel, hidden, label, nib_file, page_of, render, string,  # noqa: E402
                        widget)

WHITE = (255, 255, 255)
STRIP = (232, 235, 239)
CAPTION = "font-size: 11px; color: #5a6270;"
# The four columns of a row: name and three figures at the right.
COLUMNS = [(6, 90), (98, 72), (172, 66), (240, 76)]
FIELDS_TOP = ["wtStockName", "wtPrice", "wtAmount", "wtStatus"]
FIELDS_BOTTOM = ["wtTime", "wtDonePrice", "wtDoneAmount", "wtDoneStatus"]
# Captions of the two caption rows by column set.
CAPTIONS = {
    "orders": (["名称", "委托价", "委托量", "操作"], ["时间", "成交价", "成交量", "状态"]),
    "positions": (["名称", "盈亏", "股份余额", "成本价"], ["市值", "现价", "可卖", "盈亏比例"]),
    "deals": (["名称", "成交价", "成交量", "操作"], ["时间", "", "成交金额", "合同号"]),
    "historydeals": (["名称", "成交价", "成交量", "操作"], ["日期", "", "成交金额", "合同号"]),
}


def align(i):
    return "Qt::AlignLeft|Qt::AlignVCenter" if i == 0 else "Qt::AlignRight|Qt::AlignVCenter"


def document(cls, comment, body):
    return nib_file(cls, comment, render(body, 1), __file__)


def row_cell(cls, comment, top_px):
    labels = []
    for names, y, px in ((FIELDS_TOP, 3, top_px), (FIELDS_BOTTOM, 23, 13)):
        for i, (name, (x, w)) in enumerate(zip(names, COLUMNS)):
            labels.append(label(name, (x, y, w, 19), "", "font-size: %dpx; color: black;" % px, align=align(i)))
    body = widget("TableCellChedan", "cell", (0, 0, 320, 44), *labels,
                  props=[("reuseIdentifier", string("Cell_Chedan")), ("backgroundColor", colour(*WHITE))])
    return document(cls, comment, body)


def captions(kind, y, width=320):
    top, bottom = CAPTIONS[kind]
    out = []
    # Clear of the tab strip's shadow over the page's top.
    for row, (texts, dy) in enumerate(((top, 6), (bottom, 19))):
        for i, (text, (x, w)) in enumerate(zip(texts, COLUMNS)):
            out.append(label("caption%d%d" % (row, i), (x, y + dy, w, 13), text, CAPTION, align=align(i)))
    return out


def order_list(name, kind, columns, frame, fresh=True, extra=()):
    """A TableChedanGj of kind at frame: its hidden kind and row-count labels, the caption strip the base
    keeps over the table (33 points), the table, the refresh button and whatever else it holds."""
    x, y, w, h = frame
    children = [hidden("tableType", "tabletype=%s" % kind),
                hidden("propertyLabel", "40"),
                widget("VZView", "captionStrip", (0, 0, w, 33), props=[("backgroundColor", colour(*STRIP))])]
    children += captions(columns, 1, w)
    children.append(widget("VZTableView", "tableView", (0, 33, w, h - 33), props=[
        ("rowHeight", "<double>44</double>"), ("backgroundColor", colour(*WHITE))]))
    if fresh:
        # Kept at the bottom right as the page shrinks under the tab strip (left and top margins flexible).
        children.append(widget("VZButton", "_freshBtn", (w - 62, h - 38, 54, 30), props=[
            ("title", string("刷新")), ("styleSheet", string("font-size: 14px;")),
            ("autoresizingMask", "<number>9</number>")]))
    children += list(extra)
    return widget("TableChedanGj", name, frame, *children,
                  props=[("autoresizingMask", "<number>18</number>"), ("backgroundColor", colour(*WHITE))])


def page(page_id, title, comment, *components):
    return page_of(__file__, comment, page_id, title, components)


def fund_panel():
    # Four rows of two figures; the last pair is the total profit and the turn to the bank transfer.
    cells = [("资金余额", "_zijinyueLabel"), ("可用资金", "m_pCanUseValue"), ("可取资金", "m_pCanGetValue"),
             ("冻结金额", "_dongjiejineLabel"), ("股票市值", "m_pTotalMarketValue"), ("总资产", "m_pTotalValue"),
             ("总盈亏", "m_pTotalGainAndLoss")]
    inner = []
    for i, (caption, name) in enumerate(cells):
        x = 8 if i % 2 == 0 else 164
        y = 6 + 30 * (i // 2)
        inner.append(label("caption_" + name, (x, y, 56, 24), caption, "font-size: 13px; color: #5a6270;"))
        inner.append(label(name, (x + 54, y, 96, 24), "", "font-size: 13px; color: black;",
                           align="Qt::AlignRight|Qt::AlignVCenter"))
    inner.append(button("m_pTurnBtn", (176, 98, 130, 28), "银行转证券", style="font-size: 14px;"))
    scroll = widget("VZScrollView", "_scrollView", (0, 0, 320, 135), *inner,
                    props=[("backgroundColor", colour(244, 245, 247))])
    return widget("WtChiCang", "chiCang", (0, 0, 320, 135),
                  hidden("m_propertyLabel", "2006"), scroll,
                  props=[("backgroundColor", colour(244, 245, 247))])


def search_form(kind):
    form = widget("VZTableView", "m_pTable", (0, 0, 320, 88), props=[
        ("rowHeight", "<double>44</double>"), ("backgroundColor", colour(*WHITE))])
    return widget("TableTradeSearchDay", "searchDay", (0, 0, 320, 128),
                  hidden("searchKind", "tabletradesearchday=%s" % kind), form,
                  button("searchButton", (100, 92, 120, 32), "查询", style="font-size: 16px;",
                         background=(53, 120, 210)),
                  props=[("backgroundColor", colour(244, 245, 247))])


def history_page(page_id, title, kind, columns):
    return page(page_id, title, "Page %d, %s: the date-range form over its result list." % (page_id, title),
                search_form(kind), order_list("_resultTable", kind, columns, (0, 128, 320, 239), fresh=False))


def date_picker():
    body = widget("VZView", "dateView", (0, 7, 320, 260),
                  widget("VZDatePicker", "picker", (0, 44, 320, 216),
                         props=[("tag", "<number>1</number>"), ("backgroundColor", colour(*WHITE))]),
                  button("cancelButton", (10, 6, 90, 32), "取 消", tag=3),
                  button("okButton", (220, 6, 90, 32), "确 定", tag=4),
                  props=[("backgroundColor", colour(60, 66, 78))])
    return document("datePicker", "The history queries' date view: a date wheel, Cancel (tag 3) and OK (tag 4).",
                    body)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    files = {
        "TableCellChedan.ui": row_cell("TableCellChedan", "A row of the cancel and positions lists.", 15),
        "TableCellSearch.ui": row_cell("TableCellSearch", "A row of the deal and order queries.", 14),
        "TradeCancelPage.ui": page(2606, "撤单", "Page 2606, the cancel page: today's cancellable orders.",
                                   order_list("chedanList", "chedan", "orders", (0, 0, 320, 367),
                                              extra=[confirm_panel("TradeConfirm", "_tradeConfirm", "撤单确认",
                                                                   ("confirmType", "confirmtype=cancel"))])),
        "TradePositionsPage.ui": page(2605, "持仓", "Page 2605, the positions: the fund panel over the holdings.",
                                      fund_panel(),
                                      order_list("chicangList", "chicang", "positions", (0, 135, 320, 232))),
        "TradeDayTradesPage.ui": page(2609, "当日成交", "Page 2609, today's deals.",
                                      order_list("dealList", "todaydeal", "deals", (0, 0, 320, 367))),
        "TradeDayOrdersPage.ui": page(2610, "当日委托", "Page 2610, today's orders.",
                                      order_list("orderList", "todayweituo", "orders", (0, 0, 320, 367))),
        "TradeHistoryTradesPage.ui": history_page(2611, "历史成交", "historydeal", "historydeals"),
        "TradeHistoryOrdersPage.ui": history_page(2612, "历史委托", "historyweituo", "orders"),
        "datePicker.ui": date_picker(),
    }
    for name, text in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
