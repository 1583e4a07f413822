#!/usr/bin/env python3
"""Writes the open-end fund pages' nibs of bundle/files: the fund list table pages (KFSJJTable, one table
type each) and the fund grid pages (the grid's hidden labels, with the FundSearch bar over the fund lists).

usage: tools/fund_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

# nib name, page id, title, table type name
LIST_PAGES = [
    ("FundRedeemListPage", 2632, "可赎回基金", "jijinshuhui"),
    ("FundCancelListPage", 2636, "可撤基金委托", "jjinchedan"),
    ("FundSharesListPage", 2641, "基金份额", "jjinchicang"),
    ("FundDayOrdersPage", 2633, "当日委托", "dangriweituo"),
    ("FundMonthTradesPage", 2644, "本月基金成交", "lishichengjiao"),
    ("FundDividendListPage", 2620, "分红方式", "fenhongshezhi"),
    ("FundNotDuePage", 2642, "未到期查询", "chauxnweidaoqi"),
]

# nib name, page id, title, request id, with the search bar
GRID_PAGES = [
    ("FundRedeemPage", 2635, "基金赎回", 2027, False),
    ("FundCancelPage", 2637, "基金撤单", 2031, False),
    ("FundHoldingsPage", 2638, "基金持仓", 2027, False),
    ("FundOrderQueryPage", 2639, "委托查询", 2032, False),
    ("FundHistoryPage", 2640, "历史成交", 2033, False),
    ("FundSubscribeListPage", 2645, "认购基金列表", 2027, True),
    ("FundPurchaseListPage", 2646, "申购基金列表", 2027, True),
    ("FundListPage", 2647, "基金列表", 2027, True),
    ("FundQueryPage", 2648, "基金查询", 2009, False),
    ("FundHistoryQueryPage", 2649, "明细查询", 20117, False),
]

# The date-range query components over the grid (tools/margin_query_nibs.py has their margin pages).
QUERY_MEMBERS = {2640: "HistoryTrade", 2649: "DetailSearch"}
QUERY_HEIGHT = 105
# The component a grid page holds beside its grid, by page id.
BESIDE_GRID = {2637: "FundCancellation"}

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<!-- {comment} Written by tools/fund_nibs.py. -->
<ui version="4.0">
 <class>page{page}</class>
 <widget class="VZNibObjects" name="objects">
  <widget class="PageView" name="page">
   <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
   <property name="tag"><number>{page}</number></property>
   <property name="autoresizingMask"><number>18</number></property>
   <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
"""

TAIL = """  </widget>
  <widget class="VZNavigationItem" name="_titleItem">
   <property name="title"><string>{title}</string></property>
  </widget>
 </widget>
</ui>
"""


def hidden_label(name, text, indent):
    pad = " " * indent
    return (f'{pad}<widget class="QLabel" name="{name}">\n'
            f'{pad} <property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>\n'
            f'{pad} <property name="text"><string>{text}</string></property>\n'
            f'{pad} <property name="visible"><bool>false</bool></property>\n'
            f'{pad}</widget>\n')


def arrow(name, x, mask, image):
    return (f'   <widget class="VZButton" name="{name}">\n'
            f'    <property name="geometry"><rect><x>{x}</x><y>346</y><width>8</width><height>11</height></rect></property>\n'
            f'    <property name="autoresizingMask"><number>{mask}</number></property>\n'
            f'    <property name="image"><string>{image}</string></property>\n'
            '   </widget>\n')


def list_page(page, title, type_name):
    body = ('   <widget class="KFSJJTable" name="fundTable">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            + hidden_label("tableType", "tabletype=" + type_name, 4)
            + hidden_label("labelRowNumber", "0", 4) +
            '    <widget class="VZTableView" name="_tableView">\n'
            '     <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>\n'
            '     <property name="autoresizingMask"><number>18</number></property>\n'
            '     <property name="rowHeight"><double>42</double></property>\n'
            '     <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
            '    </widget>\n'
            '   </widget>\n')
    comment = f"Page {page}, {title}: the fund list table of type \"{type_name}\"."
    return HEAD.format(comment=comment, page=page) + body + TAIL.format(title=title)


def query_member(member):
    """The query component after the grid (the grid listens before the component posts)."""
    return (f'   <widget class="{member}" name="query">\n'
            f'    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>{QUERY_HEIGHT}</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n'
            '    <widget class="VZView" name="pickerView">\n'
            '     <property name="geometry"><rect><x>0</x><y>107</y><width>320</width><height>260</height></rect></property>\n'
            '     <property name="backgroundColor"><color><red>60</red><green>66</green><blue>78</blue></color></property>\n'
            '     <widget class="VZDatePicker" name="picker">\n'
            '      <property name="geometry"><rect><x>0</x><y>44</y><width>320</width><height>216</height></rect></property>\n'
            '      <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
            '     </widget>\n'
            '     <widget class="VZButton" name="cancelBtn">\n'
            '      <property name="geometry"><rect><x>10</x><y>6</y><width>90</width><height>32</height></rect></property>\n'
            '     </widget>\n'
            '     <widget class="VZButton" name="submitBtn">\n'
            '      <property name="geometry"><rect><x>220</x><y>6</y><width>90</width><height>32</height></rect></property>\n'
            '     </widget>\n'
            '    </widget>\n'
            '   </widget>\n')


def grid_page(page, title, request_id, search):
    top = 44 if search else (QUERY_HEIGHT if page in QUERY_MEMBERS else 0)
    body = ""
    if search:
        body += ('   <widget class="FundSearch" name="fundSearch">\n'
                 '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>44</height></rect></property>\n'
                 '    <property name="autoresizingMask"><number>2</number></property>\n'
                 '    <widget class="VZSearchBar" name="searchBar">\n'
                 '     <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>44</height></rect></property>\n'
                 '     <property name="autoresizingMask"><number>2</number></property>\n'
                 '     <property name="placeholder"><string>请输入基金代码</string></property>\n'
                 '    </widget>\n'
                 '   </widget>\n')
    # The fund data grid reads its labels; the arrows under it hint at columns out of sight.
    body += (f'   <widget class="WTDataGridComponent" name="dataGrid">\n'
             f'    <property name="geometry"><rect><x>0</x><y>{top}</y><width>320</width><height>{337 - top}</height></rect></property>\n'
             '    <property name="autoresizingMask"><number>18</number></property>\n'
             + hidden_label("_propertyProtocalId", str(request_id), 4)
             + hidden_label("_propertyReqRows", "20", 4)
             + hidden_label("_propertyCellHeight", "30", 4)
             + hidden_label("_propertyCellWidth", "80", 4) +
             '   </widget>\n'
             + arrow("_btnLeftArrow", 20, 8, "wt_arrow_left.png")
             + arrow("_btnRightArrow", 292, 9, "wt_arrow_right.png"))
    if page in QUERY_MEMBERS:
        body += query_member(QUERY_MEMBERS[page])
    beside = BESIDE_GRID.get(page)
    if beside:
        body += (f'   <widget class="{beside}" name="{beside[0].lower() + beside[1:]}">\n'
                 '    <property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>\n'
                 '   </widget>\n')
    what = "with the fund search bar over " if search else ""
    if page in QUERY_MEMBERS:
        what = f"the date-range query {QUERY_MEMBERS[page]} with its date picker panel over "
    comment = f"Page {page}, {title}: {what}the fund data grid with its labels (request id, 20 rows, heights) and arrows."
    return HEAD.format(comment=comment, page=page) + body + TAIL.format(title=title)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "bundle", "files")
    for nib, page, title, type_name in LIST_PAGES:
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(list_page(page, title, type_name))
    for nib, page, title, request_id, search in GRID_PAGES:
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(grid_page(page, title, request_id, search))


if __name__ == "__main__":
    main()
