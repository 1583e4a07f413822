#!/usr/bin/env python3
"""Writes the share-transfer nibs into bundle/files: the six order pages (XSBTradeAction with its fields,
price buttons, the confirm panel XSBTradeConfirm of the same kind, the book WeiTuoMaiMaiPan beside it and
on sell pages the positions list), the positions page 2959 (XSBPositionTable) and its row cell
XSBPositionTableCell; the lists (XSBSearch over an XSBDataGridComponent, the cancel list's
XSBCheDanDataGridComponent with its confirm panel, the code search XSBSearchStock and its no-result cell)
and the query container 2961 (PageTabberWT). The pieces are tools/nib_writer.py's
and the stock order form's (tools/trade_order_nibs.py: the book and the price steps).

usage: xsb_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import (button, colour, confirm_panel, field, hidden, label, nib_file, page_of, render,  # noqa: E402
                        search_list, string, widget)
from trade_order_nibs import book, order_fields, step_buttons  # noqa: E402

# page id, nib name, kind name, title
PAGES = [
    (2952, "XSBIntentBuyPage", "XSBInterntBuy", "意向买入"),
    (2953, "XSBIntentSellPage", "XSBInterntSale", "意向卖出"),
    (2954, "XSBMakeBuyPage", "XSBMakeBuy", "做市买入"),
    (2955, "XSBMakeSellPage", "XSBMakeSale", "做市卖出"),
    (2957, "XSBConfirmBuyPage", "XSBConfirmBuy", "确认买入"),
    (2956, "XSBConfirmSellPage", "XSBConfirmSale", "确认卖出"),
]
# page id, nib name, grid class, request id, title
LISTS = [
    (2958, "XSBIntentionsPage", "XSBDataGridComponent", 20108, "意向行情"),
    (2960, "XSBCancelPage", "XSBCheDanDataGridComponent", 20109, "撤单"),
    (2962, "XSBPositionsListPage", "XSBDataGridComponent", 20101, "持仓"),
    (2963, "XSBDayOrdersPage", "XSBDataGridComponent", 20100, "当日委托"),
    (2964, "XSBQueryIntentionsPage", "XSBDataGridComponent", 20108, "意向行情"),
]
QUERY_PAGES = "2962|2963|2964"
# The portrait page's height under the navigation bar.
PAGE_HEIGHT = 367
COLUMNS = ["名称", "市值", "盈亏", "比例", "数量", "可用", "成本", "现价"]


def seat_kind(kind):
    return kind.startswith("XSBConfirm")


def submit_y(kind):
    return 216 if seat_kind(kind) else 152


def form(kind):
    buy = kind.endswith("Buy")
    y = submit_y(kind)
    children = order_fields(("xsbPageType", "xsbPageType=%s" % kind), "证券代码", buy, "0", ground_height=y + 36)
    if seat_kind(kind):
        children += [field("_textFieldNumber", (12, 152, 147, 28), "约定编号", 4),
                     field("_textFieldSeat", (12, 184, 147, 28), "对方席位", 4)]
    children += [
        button("m_pSubmitTrade", (12, y, 147, 32), "买入" if buy else "卖出", style="font-size: 16px;"),
    ] + step_buttons()
    children.append(confirm_panel("XSBTradeConfirm", "_tradeConfirm", "委托确认", ("confirmType", "xsbPageType=%s" % kind)))
    # As tall as the portrait page: the scroll view around it takes the page's height.
    return widget("XSBTradeAction", "xsbTradeAction", (0, 0, 320, PAGE_HEIGHT), *children,
                  props=[("autoresizingMask", "<number>2</number>"), ("backgroundColor", colour(255, 255, 255))])


# The eight values in two lines of four 80-point columns: name, value, profit, ratio over amount,
# available, cost, price, so each takes the width its figures need.
def column_box(i, line_height, top=0):
    return (80 * (i % 4), top + line_height * (i // 4), 80, line_height)


def positions(y, height):
    header = [label("title%d" % i, column_box(i, 14), text, "font-size: 11px; color: #555555;",
                    align="Qt::AlignCenter") for i, text in enumerate(COLUMNS)]
    return widget("XSBPositionTable", "_positionTable", (0, y, 320, height),
                  hidden("tableType", "tabletype=xsbchicang"),
                  hidden("labelRowNumber", "0"), *header,
                  widget("VZTableView", "_tableView", (0, 28, 320, height - 28), props=[
                      ("rowHeight", "<double>44</double>"), ("backgroundColor", colour(255, 255, 255))]),
                  props=[("backgroundColor", colour(244, 245, 247))])


def document(page_id, comment, children, title):
    return page_of(__file__, "Page %d, %s." % (page_id, comment), page_id, title, children)


def order_page(page_id, kind, title):
    # The book and the positions list are the page's own components beside the form, all in the page's
    # scroll view, which scrolls them together where the page is shorter (the turned window).
    children = [form(kind), book()]
    if not kind.endswith("Buy"):
        y = submit_y(kind) + 40
        children.append(positions(y, PAGE_HEIGHT - y))
    # The form keeps the scroll view at the page's size (no mask: the page's own resizes would move it twice).
    scroll = widget("VZScrollView", "scroll", (0, 0, 320, PAGE_HEIGHT), *children,
                    props=[("contentSize", "<sizef><width>320</width><height>%d</height></sizef>" % PAGE_HEIGHT),
                           ("backgroundColor", colour(255, 255, 255))])
    return document(page_id, "the share-transfer order form " + kind, [scroll], title)


def cell():
    labels = [label("label%d" % i, column_box(i, 20, 2), "", "font-size: 12px; color: black;",
                    align="Qt::AlignCenter") for i in range(8)]
    body = widget("XSBPositionTableCell", "cell", (0, 0, 320, 44), *labels,
                  props=[("reuseIdentifier", string("XSBTableCellID"))])
    return nib_file("XSBPositionTableCell", "The share-transfer positions row: eight values.", render(body, 1),
                    __file__)


def code_bar():
    return widget("XSBSearch", "xsbSearch", (0, 0, 320, 40),
                  field("_searchTextField", (10, 5, 190, 30), "输入证券代码", 4),
                  label("hint", (208, 5, 104, 30), "代码/拼音", "font-size: 12px; color: #9aa5b1;"),
                  props=[("autoresizingMask", "<number>2</number>"), ("backgroundColor", colour(244, 245, 247))])


def grid(cls, request_id):
    hidden = [("_propertyReqRows", "20"), ("_propertyProtocalId", str(request_id)),
              ("_propertyCellHeight", "30"), ("_propertyCellWidth", "80")]
    children = [label(name, (0, 0, 1, 1), text, hidden=True) for name, text in hidden]
    # High enough to stay inside the query container's shorter page area; 88 points lower on tall screens.
    children.append(button("_freshBtn", (256, 255, 56, 30), "刷新", style="font-size: 13px;"))
    return widget(cls, "dataGrid", (0, 40, 320, 327), *children, props=[("autoresizingMask", "<number>18</number>")])


def list_page(page_id, cls, request_id, title):
    children = [code_bar(), grid(cls, request_id), search_list("XSBSearchStock", (10, 36, 190, 196))]
    if cls == "XSBCheDanDataGridComponent":
        children.append(confirm_panel("XSBTradeConfirm", "tradeConfirnView", "撤单确认"))
    return document(page_id, "the share-transfer list " + title, children, title)


def query_tabber():
    labels = [hidden("titleLabel", "title=股份转让查询"),
              hidden("pagesLabel", "pageIds=" + QUERY_PAGES)]
    body = widget("PageTabberWT", "tabber", (0, 0, 320, 367), *labels, props=[
        ("autoresizingMask", "<number>18</number>"), ("backgroundColor", colour(235, 231, 228))])
    return nib_file("page2961", "Page 2961, 股份转让查询: a PageTabberWT over the share-transfer lists.", render(body, 1),
                    __file__, objects=False)


def no_result_cell():
    body = widget("SearchStockCell", "cell", (0, 0, 188, 39),
                  label("_labelName", (0, 0, 188, 39), "无匹配的股转证券", "font-size: 13px; color: #808080;",
                        align="Qt::AlignCenter"),
                  props=[("reuseIdentifier", string("XSBSearchStockNoCell")), ("backgroundColor", colour(255, 255, 255))])
    return nib_file("XSBSearchStockNoCell", "The share-transfer code search's row for no match.", render(body, 1),
                    __file__)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    files = {name + ".ui": order_page(page_id, kind, title) for page_id, name, kind, title in PAGES}
    files["XSBPositionsPage.ui"] = document(2959, "the share-transfer positions", [positions(0, 367)], "持仓")
    files["XSBPositionTableCell.ui"] = cell()
    for page_id, name, cls, request_id, title in LISTS:
        files[name + ".ui"] = list_page(page_id, cls, request_id, title)
    files["XSBQueryTabber.ui"] = query_tabber()
    files["XSBSearchStockNoCell.ui"] = no_result_cell()
    for name, text in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
