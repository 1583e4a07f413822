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

LEVELS = ["sell5", "sell4", "sell3", "sell2", "sell1", "buy1", "buy2", "buy3", "buy4", "buy5"]


def rect(x, y, w, h):
    return "<rect><x>%d</x><y>%d</y><width>%d</width><height>%d</height></rect>" % (x, y, w, h)


def prop(name, value):
    return '<property name="%s">%s</property>' % (name, value)


def string(text):
    return "<string>%s</string>" % text.replace("&", "&amp;").replace("<", "&lt;")


def widget(cls, name, geometry, *children, props=()):
    out = ['<widget class="%s" name="%s">' % (cls, name), "  " + prop("geometry", rect(*geometry))]
    out += ["  " + prop(k, v) for k, v in props]
    for child in children:
        out += ["  " + line for line in child]
    out.append("</widget>")
    return out


def label(name, geometry, text="", style="font-size: 12px; color: #333a44;", hidden=False, align=None):
    props = [("text", string(text)), ("styleSheet", string(style))]
    if align:
        props.append(("alignment", "<set>%s</set>" % align))
    if hidden:
        props.append(("visible", "<bool>false</bool>"))
    return widget("QLabel", name, geometry, props=props)


def colour(r, g, b):
    return "<color><red>%d</red><green>%d</green><blue>%d</blue></color>" % (r, g, b)


def field(name, geometry, placeholder, keyboard):
    return widget("VZTextField", name, geometry, props=[
        ("placeholder", string(placeholder)), ("keyboardType", "<number>%d</number>" % keyboard),
        ("styleSheet", string("background: white; border: 1px solid #c8ccd2; border-radius: 3px; color: black;"))])


def button(name, geometry, title="", tag=None, style="font-size: 12px;", background=None):
    props = [("title", string(title))]
    if background:
        props.append(("backgroundColor", colour(*background)))
    if tag is not None:
        props.append(("tag", "<number>%d</number>" % tag))
    props.append(("styleSheet", string(style)))
    return widget("VZButton", name, geometry, props=props)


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


def table(name, x):
    inner = widget("VZTableView", "tableView", (0, 0, 146, 100),
                   props=[("rowHeight", "<double>20</double>"), ("backgroundColor", colour(255, 255, 255))])
    return widget("TableMaiMaiPan", name, (x, 232, 146, 100), inner)


def search_list():
    # The code search list under the code field; its ground shows as a one-point frame round the table.
    rows = widget("VZTableView", "_tableView", (1, 1, 145, 154),
                  props=[("rowHeight", "<double>39</double>"), ("backgroundColor", colour(255, 255, 255))])
    return widget("SearchStockBuy", "_searchPage", (12, 36, 147, 156), rows,
                  props=[("visible", "<bool>false</bool>"), ("backgroundColor", colour(235, 237, 240))])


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
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The order form's code search row. Written by tools/trade_order_nibs.py. -->",
             '<ui version="4.0">', " <class>SearchStockCellBuy</class>", ' <widget class="VZNibObjects" name="objects">']
    lines += [" " + line for line in body]
    lines += [" </widget>", "</ui>"]
    return "\n".join(lines) + "\n"


def confirm(kind):
    # The two-phase order's confirmation panel, shown as a pop-up over the page by the form.
    info = widget("QLabel", "m_pLabelTradeInfo", (16, 40, 248, 124), props=[
        ("text", string("")), ("wordWrap", "<bool>true</bool>"),
        ("alignment", "<set>Qt::AlignLeft|Qt::AlignTop</set>"),
        ("styleSheet", string("font-size: 14px; color: #333a44;"))])
    title = label("confirmTitle", (0, 8, 280, 24), "委托确认", "font-size: 16px; color: black;",
                  align="Qt::AlignHCenter|Qt::AlignVCenter")
    return widget("TradeConfirm", "_tradeConfirm", (20, 60, 280, 220),
                  label("confirmType", (0, 0, 1, 1), "confirmtype=%s" % kind, hidden=True), title, info,
                  button("_okBtn", (20, 172, 110, 36), "确定", style="font-size: 15px;"),
                  button("_cancelBtn", (150, 172, 110, 36), "取消", style="font-size: 15px;"),
                  props=[("visible", "<bool>false</bool>"), ("backgroundColor", colour(255, 255, 255))])


def positions_list(kind):
    # The holdings under the form: a tap loads one into the form and the book. It takes what the page has
    # below the form: nothing on the short screen, two rows on the tall one.
    table = widget("VZTableView", "tableView", (0, 33, 320, 2), props=[
        ("rowHeight", "<double>44</double>"), ("backgroundColor", colour(255, 255, 255))])
    return widget("TableChedanGj", kind, (0, 332, 320, 35),
                  label("tableType", (0, 0, 1, 1), "tabletype=%s" % kind, hidden=True),
                  label("propertyLabel", (0, 0, 1, 1), "40", hidden=True), table,
                  props=[("autoresizingMask", "<number>18</number>"), ("backgroundColor", colour(255, 255, 255))])


def form(kind):
    buy = kind == "buy"
    steps = [(12, "-1"), (13, "-0.1"), (14, "-0.01"), (15, "+0.01"), (16, "+0.1"), (17, "+1")]
    step_buttons = [button("step%d" % tag, (188 + 42 * (i % 3), 197 + 16 * (i // 3), 40, 15), title, tag,
                           "font-size: 10px;", (232, 235, 239))
                    for i, (tag, title) in enumerate(steps)]
    children = [
        widget("VZView", "_bgView", (4, 4, 180, 224), props=[("backgroundColor", colour(244, 245, 247))]),
        label("tradeType", (0, 0, 1, 1), "tradetype=%s" % kind, hidden=True),
        field("m_pStockCode", (12, 6, 147, 30), "股票代码", 4),
        field("m_pPrice", (44, 44, 83, 31), "价格", 8),
        label("m_pRiseStopPrice", (37, 78, 48, 19), "", "font-size: 12px; color: red;"),
        label("m_pFallStopPrice", (111, 78, 48, 19), "", "font-size: 12px; color: blue;"),
        label("m_pAbleAmount", (52, 98, 107, 21), "-", "font-size: 12px; color: black;"),
        field("m_pAmount", (12, 121, 147, 28), "买入数量" if buy else "卖出数量", 4),
        widget("VZSlider", "_slider", (12, 152, 147, 20),
               props=[("minimumValue", "<double>0</double>"), ("maximumValue", "<double>1</double>")]),
        button("m_pSubmitTrade", (12, 175, 100, 32), "买入" if buy else "卖出", style="font-size: 16px;"),
        button("_freshBtn", (120, 175, 39, 32), "刷新", style="font-size: 12px;"),
        button("btnSJWT", (12, 209, 20, 20)),
        label("lableSJWT", (34, 209, 56, 20), "市价委托"),
        button("btnSJCL", (92, 208, 92, 22), "不支持市价委托", style="font-size: 11px;", background=(232, 235, 239)),
    ] + step_buttons + [
        table("m_pTableLMaiMaiPan", 10),
        table("m_pTableRMaiMaiPan", 164),
        search_list(),
        confirm(kind),
        positions_list("mairu" if buy else "maichu"),
        widget("RZRQSinglePicker", "_picker", (0, 0, 1, 1), props=[("visible", "<bool>false</bool>")]),
    ]
    return widget("TradeAction", "tradeAction", (0, 0, 320, 367), *children,
                  props=[("autoresizingMask", "<number>18</number>"), ("backgroundColor", colour(255, 255, 255))])


def page(kind, page_id, title):
    # The book lies beside the form, a component of the page itself, so its answers reach it.
    body = widget("PageView", "page", (0, 0, 320, 367), form(kind), book(), props=[
        ("tag", "<number>%d</number>" % page_id), ("autoresizingMask", "<number>18</number>"),
        ("backgroundColor", colour(255, 255, 255))])
    item = ['<widget class="VZNavigationItem" name="_titleItem">', "  " + prop("title", string(title)), "</widget>"]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Page %d, the %s order form. Written by tools/trade_order_nibs.py. -->" % (page_id, kind),
             '<ui version="4.0">', " <class>page%d</class>" % page_id, ' <widget class="VZNibObjects" name="objects">']
    lines += [" " + line for line in body + item]
    lines += [" </widget>", "</ui>"]
    return "\n".join(lines) + "\n"


def cell():
    style = "font-size: 12px; color: black;"
    body = widget("TableCellMaiMaiPan", "cell", (0, 0, 146, 20),
                  label("LabelIndex", (2, 0, 34, 20), "", style),
                  label("LabelPrice", (36, 0, 54, 20), "", style, align="Qt::AlignRight|Qt::AlignVCenter"),
                  label("LabelAmount", (90, 0, 54, 20), "", style, align="Qt::AlignRight|Qt::AlignVCenter"),
                  props=[("reuseIdentifier", string("Cell_MaiMaiPan"))])
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The row of the order form's book tables. Written by tools/trade_order_nibs.py. -->",
             '<ui version="4.0">', " <class>TableCell_MaiMaiPan</class>", ' <widget class="VZNibObjects" name="objects">']
    lines += [" " + line for line in body]
    lines += [" </widget>", "</ui>"]
    return "\n".join(lines) + "\n"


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
