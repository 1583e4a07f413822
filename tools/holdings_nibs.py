#!/usr/bin/env python3
"""Writes the nibs of the holdings pages: 2254 and 2266 (the controller over its pager of summary and
proportion chart, the quote grid below it and the four request proxies), the add page 2252, the edit
page 2253 and the edit page's two cells."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = os.path.join(HERE, "..", "bundle", "files")

PAGER_H = 175
GRID_Y = PAGER_H
GRID_H = 367 - PAGER_H


def hidden_label(name, text):
    return f'''<widget class="QLabel" name="{name}">
<property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>
<property name="text"><string>{text}</string></property>
<property name="visible"><bool>false</bool></property>
</widget>
'''


def page(page_id, title, virtual):
    label = "virtual" if virtual else ""
    proxies = "".join(
        f'''<widget class="ProxyComp" name="{n}">
<property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>
<property name="visible"><bool>false</bool></property>
</widget>
''' for n in ("_proxyCompWeb", "_proxyCompZhichang", "_proxyCompChicang", "_proxyCompXCS"))
    kind = "the virtual account filled on the edit page" if virtual else "the synchronised account"
    comment = (f"{kind}: the holdings controller paging between the summary and the proportion\n"
               "     chart, the quote grid below it and the four request proxies.")
    return plain_page(page_id, comment, title, f'''<widget class="holdStoreGroup" name="group">
<property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>{PAGER_H}</height></rect></property>
<property name="autoresizingMask"><number>2</number></property>
<property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
<widget class="holdStore" name="_holdStore">
<property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>{PAGER_H - 10}</height></rect></property>
<property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
<widget class="VZTableView" name="table">
<property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>{PAGER_H - 10}</height></rect></property>
<property name="autoresizingMask"><number>18</number></property>
<property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
</widget>
{hidden_label("_label", label)}</widget>
<widget class="holdStoreGraph" name="_holdStoreGraph">
<property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>{PAGER_H - 10}</height></rect></property>
<property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
</widget>
</widget>
<widget class="ExQXDataGridComponent" name="_exTable">
<property name="geometry"><rect><x>0</x><y>{GRID_Y}</y><width>320</width><height>{GRID_H}</height></rect></property>
<property name="autoresizingMask"><number>18</number></property>
<property name="tag"><number>1307</number></property>
{hidden_label("_propertyReqRows", "10")}{hidden_label("_propertyDataId", "2103,2147,2124,34818,10,34821,2122,2117,2125")}{hidden_label("_propertyProtocalId", "1307")}{hidden_label("_propertyCellHeight", "28")}{hidden_label("_label", "10,6,34818,34821")}<widget class="VZButton" name="_btnLeftArrow">
<property name="geometry"><rect><x>0</x><y>{GRID_H - 20}</y><width>30</width><height>20</height></rect></property>
<property name="title"><string>◀</string></property>
</widget>
<widget class="VZButton" name="_btnRightArrow">
<property name="geometry"><rect><x>290</x><y>{GRID_H - 20}</y><width>30</width><height>20</height></rect></property>
<property name="title"><string>▶</string></property>
</widget>
</widget>
{proxies}''')


FIELD_STYLE = ("font-size: 14px; background: white; border: 1px solid #b8bec8; border-radius: 3px;"
               " padding-left: 4px;")


def field(name, tag, x, y, w, placeholder):
    return f'''<widget class="VZTextField" name="{name}">
<property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>30</height></rect></property>
<property name="tag" stdset="0"><number>{tag}</number></property>
<property name="keyboardType"><number>8</number></property>
<property name="showsSoftKeyboard"><bool>true</bool></property>
<property name="placeholder"><string>{placeholder}</string></property>
<property name="styleSheet"><string>{FIELD_STYLE}</string></property>
</widget>
'''


def label(name, x, y, w, h, text, style):
    return f'''<widget class="QLabel" name="{name}">
<property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect></property>
<property name="text"><string>{text}</string></property>
<property name="styleSheet"><string>{style}</string></property>
</widget>
'''


def cell(cls, nib, comment, body):
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- {comment} Written by tools/holdings_nibs.py. -->
<ui version="4.0">
 <class>{nib}</class>
 <widget class="VZNibObjects" name="objects">
<widget class="{cls}" name="cell">
<property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>44</height></rect></property>
<property name="reuseIdentifier"><string>{nib}</string></property>
<property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
{body}</widget>
 </widget>
</ui>
'''


def edit_cells():
    holding = (label("stockName", 36, 3, 84, 20, "", "font-size: 14px; color: #1a1a1a;") +
               label("stockCode", 36, 22, 84, 18, "", "font-size: 11px; color: #808080;") +
               field("stockMount", 3, 122, 7, 72, "数量") + field("stockCost", 4, 198, 7, 72, "成本价"))
    cash = (label("stockName", 36, 7, 84, 30, "剩余资金", "font-size: 14px; color: #1a1a1a;") +
            field("stockMount", 5, 122, 7, 148, "资金"))
    return {
        "TableCell_ChicangEdit": cell("TableCell_ChicangEdit", "TableCell_ChicangEdit",
                                      "A holding row of the edit page: name, code, quantity (tag 3) and cost (tag 4).",
                                      holding),
        "TableCell_chicang": cell("TableCell_Chicang", "TableCell_chicang",
                                  "The cash row of the edit page: its name and the cash field (tag 5).", cash),
    }


def button(name, x, y, w, h, title, extra=""):
    return f'''<widget class="VZButton" name="{name}">
<property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect></property>
<property name="title"><string>{title}</string></property>
{extra}</widget>
'''


def plain_page(page_id, comment, title, body):
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Page {page_id}, {comment} Written by tools/holdings_nibs.py. -->
<ui version="4.0">
 <class>page{page_id}</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="PageView" name="page">
<property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
<property name="tag"><number>{page_id}</number></property>
<property name="autoresizingMask"><number>18</number></property>
<property name="backgroundColor"><color><red>235</red><green>231</green><blue>228</blue></color></property>
{body} </widget>
 <widget class="VZNavigationItem" name="_titleItem">
  <property name="title"><string>{title}</string></property>
 </widget>
 </widget>
</ui>
'''


def edit_page():
    blue = ('<property name="image"><string>btn_bg_blue.png</string></property>\n'
            '<property name="highlightedImage"><string>btn_bg_blue_press.png</string></property>\n')
    body = f'''<widget class="TableChicangEdit" name="edit">
<property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
<property name="autoresizingMask"><number>18</number></property>
<widget class="VZTableView" name="table">
<property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>317</height></rect></property>
<property name="rowHeight"><double>44</double></property>
<property name="autoresizingMask"><number>18</number></property>
<property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
</widget>
<widget class="QLabel" name="_propertyLabel">
<property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>
<property name="tag" stdset="0"><number>10</number></property>
<property name="visible"><bool>false</bool></property>
</widget>
{button("addButton", 20, 325, 130, 34, "添加股票", blue)}{button("doneButton", 170, 325, 130, 34, "完成", blue)}</widget>
'''
    return plain_page(2253, "the holdings edit page: the cash, the holdings and the add and done buttons.",
                      "持仓设置", body)


def add_page():
    link = button("_btnProtocal", 55, 226, 200, 26, "《持仓同步服务协议》",
                  '<property name="styleSheet"><string>color: #2a5caa; font-size: 13px;</string></property>\n')
    body = f'''<widget class="addHoldStore" name="add">
<property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
<property name="autoresizingMask"><number>18</number></property>
<widget class="VZView" name="_imgviewAgree">
<property name="geometry"><rect><x>37</x><y>232</y><width>14</width><height>14</height></rect></property>
<property name="backgroundColor"><color><red>226</red><green>104</green><blue>20</blue></color></property>
</widget>
{link}</widget>
'''
    return plain_page(2252, "the add-account page: synchronise the trading account or create a virtual one.",
                      "我的持仓", body)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else FILES
    for name, page_id, title, virtual in (("HoldingsAccountPage", 2254, "我的持仓", False),
                                          ("HoldingsNoAccountPage", 2266, "模拟持仓", True)):
        with open(os.path.join(out, name + ".ui"), "w", encoding="utf-8") as f:
            f.write(page(page_id, title, virtual))
    files = dict(edit_cells())
    files["HoldingsEditPage"] = edit_page()
    files["HoldingsPage"] = add_page()
    for name, text in files.items():
        with open(os.path.join(out, name + ".ui"), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
