#!/usr/bin/env python3
"""Writes the price-warning nibs into bundle/files: the warning list (2105 WarningListPage) with its two
tabs, table, hint and add button; its row ReviewWarningCell with the opened panel (modify field, finish,
cancel and delete); the add-warning page (2104 PriceWarningPage) with its header, condition table and
the two save buttons; and its row WarningConditionCell (check box, title, arrow, value field, unit).

usage: warning_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import colour, flat_widget as widget, nib_file, prop, string  # noqa: E402

HINT = "您还没有设置股价预警。\n点击下方“添加预警”，选择股票并设置条件。"
TIP = "满足任一条件即提醒，每个条件只提醒一次"


def label(name, geometry, text, style):
    return widget("QLabel", name, geometry, props=[("text", string(text)), ("styleSheet", string(style))])


def button(name, geometry, title, style="font-size: 15px; color: #1a1a1a;"):
    return widget("VZButton", name, geometry, props=[("title", string(title)), ("styleSheet", string(style))])


def field(name, geometry):
    return widget("VZTextField", name, geometry, props=[
        ("styleSheet", string("font-size: 15px; background: white; border: 1px solid #b8bec8;"
                              " border-radius: 4px; padding-left: 4px;"))])


def nib(cls, comment, objects, connections=(), title=None):
    out = list(objects)
    if title:
        out.append('<widget class="VZNavigationItem" name="_titleItem">%s</widget>' % prop("title", string(title)))
    return nib_file(cls, comment, "\n".join(out) + "\n", __file__, connections=connections)


def list_page():
    comp = widget(
        "ReviewStockPriceWarning", "review", (0, 0, 320, 367),
        button("warningButton", (0, 0, 160, 40), "预警中", "font-size: 16px; color: #1a1a1a;"),
        button("historyButton", (160, 0, 160, 40), "历史预警", "font-size: 16px; color: #1a1a1a;"),
        widget("VZTableView", "table", (0, 40, 320, 277),
               props=[("rowHeight", "<double>60</double>"), ("backgroundColor", colour(255, 255, 255))]),
        widget("QLabel", "hintLabel", (20, 110, 280, 80), props=[
            ("text", string(HINT)), ("wordWrap", "<bool>true</bool>"),
            ("styleSheet", string("font-size: 15px; color: #808080; qproperty-alignment: AlignCenter;"))]),
        button("addButton", (10, 323, 300, 38), "添加预警", "font-size: 17px; color: white;"),
        props=[("autoresizingMask", "<number>18</number>"), ("backgroundColor", colour(240, 241, 244))])
    page = widget("PageView", "page", (0, 0, 320, 367), comp,
                  props=[("autoresizingMask", "<number>18</number>"), ("backgroundColor", colour(240, 241, 244))])
    return nib("page2105", "Page 2105, the price-warning list: the active and the history tab, the warnings,"
               " the hint when there are none, the add button.", [page],
               [("warningButton", "review", "reviewWarningAction"),
                ("historyButton", "review", "reviewHistoryWarningAction"),
                ("addButton", "review", "addWarningAction")], title="股价预警")


def list_cell():
    grey = "font-size: 12px; color: #808080;"
    panel = widget(
        "VZView", "cellView", (0, 60, 320, 60),
        field("modifyField", (10, 13, 92, 34)),
        button("finishedButton", (108, 13, 67, 34), "修改"),
        button("cancelButton", (179, 13, 67, 34), "取消"),
        button("deleteButton", (249, 13, 67, 34), "删除"),
        props=[("backgroundColor", colour(232, 234, 238))])
    cell = widget(
        "ReviewWarningCell", "cell", (0, 0, 320, 60),
        label("stockNameLabel", (10, 6, 170, 24), "", "font-size: 16px; font-weight: bold; color: black;"),
        label("warningTimeLabel", (176, 6, 136, 24), "", grey + " qproperty-alignment: 'AlignRight|AlignVCenter';"),
        label("warningStyleLabel", (10, 32, 190, 22), "", "font-size: 14px; color: black;"),
        label("remindWayLabel", (196, 32, 116, 22), "", grey + " qproperty-alignment: 'AlignRight|AlignVCenter';"),
        widget("VZView", "separator", (0, 59, 320, 1), props=[("backgroundColor", colour(216, 218, 222))]),
        panel,
        props=[("reuseIdentifier", string("CellIdentify")), ("backgroundColor", colour(255, 255, 255))])
    return nib("ReviewWarningCell", "A row of the warning list; the panel below shows on an opened row.", [cell],
               [("finishedButton", "cell", "modifWarningAction"), ("cancelButton", "cell", "cancelAction"),
                ("deleteButton", "cell", "deleteWarningAction")])


def add_page():
    dark = "font-size: 15px; color: black;"
    header = widget(
        "VZView", "_headerView", (0, 0, 320, 94),
        widget("VZImageView", "_price_bg", (0, 0, 320, 60)),
        label("_stockNameLabel", (10, 4, 300, 24), "--", "font-size: 17px; font-weight: bold; color: black;"),
        label("_priceLabel", (10, 32, 95, 22), "--", dark),
        label("_changeLabel", (110, 32, 95, 22), "--", dark),
        label("_raiseLabel", (210, 32, 100, 22), "--", dark),
        widget("VZImageView", "_tip_bg", (0, 60, 320, 34)),
        label("tipLabel", (10, 60, 300, 34), TIP, "font-size: 13px; color: #6b5a2a;"))
    footer = widget(
        "VZView", "_footerView", (0, 272, 320, 95),
        button("_smsWarningBtn", (10, 12, 145, 40), "短信预警", "font-size: 16px; color: white;"),
        button("_pushWarningBtn", (165, 12, 145, 40), "程序预警", "font-size: 16px; color: white;"))
    comp = widget(
        "WarningConditionView", "condition", (0, 0, 320, 367), header,
        widget("VZTableView", "_table", (0, 96, 320, 176),
               props=[("rowHeight", "<double>44</double>"), ("backgroundColor", colour(255, 255, 255))]),
        footer,
        props=[("autoresizingMask", "<number>18</number>"), ("backgroundColor", colour(240, 241, 244))])
    page = widget("PageView", "page", (0, 0, 320, 367), comp,
                  props=[("autoresizingMask", "<number>18</number>"), ("backgroundColor", colour(240, 241, 244))])
    return nib("page2104", "Page 2104, the add-warning page: the stock's head, four conditions, the two"
               " save buttons.", [page],
               [("_smsWarningBtn", "condition", "addSMSWarningAction"),
                ("_pushWarningBtn", "condition", "addPushWarningAction")], title="添加预警")


def condition_cell():
    cell = widget(
        "WarningConditionCell", "cell", (0, 0, 320, 44),
        widget("VZButton", "checkbox", (6, 7, 30, 30)),
        label("label", (40, 0, 110, 44), "股价上涨达到", "font-size: 15px; color: black;"),
        widget("VZImageView", "image", (150, 14, 12, 16)),
        field("valueField", (166, 7, 100, 30)),
        label("menuLabel", (274, 0, 40, 44), "元", "font-size: 15px; color: black;"),
        widget("VZView", "separator", (0, 43, 320, 1), props=[("backgroundColor", colour(216, 218, 222))]),
        props=[("reuseIdentifier", string("CellIdentify")), ("backgroundColor", colour(255, 255, 255))])
    return nib("WarningConditionCell", "A condition row of the add-warning page.", [cell],
               [("checkbox", "cell", "switchBtnValueChanged")])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for name, text in (("WarningListPage.ui", list_page()), ("ReviewWarningCell.ui", list_cell()),
                       ("PriceWarningPage.ui", add_page()), ("WarningConditionCell.ui", condition_cell())):
        with open(os.path.join(sys.argv[1], name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
