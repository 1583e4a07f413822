#!/usr/bin/env python3
"""Writes the margin pages' nibs of bundle/files: the margin grid pages (RZRQDataGridComponent with its
hidden setting labels and the arrows under it) and the margin list pages (RZRQTable, one list type each).

usage: tools/margin_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

# nib name, page id, title, request id
GRID_PAGES = [
    ("MarginFinancingTargetsPage", 2652, "融资标的", 1986),
    ("MarginLendingTargetsPage", 2656, "融券标的", 2011),
]
# Grid pages with the code entry bar (RZRQSearch) above the grid.
SEARCH_PAGES = {2656}

SEARCH_BAR = """   <widget class="RZRQSearch" name="searchBar">
    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>36</height></rect></property>
    <property name="backgroundColor"><color><red>244</red><green>245</green><blue>247</blue></color></property>
    <widget class="VZTextField" name="searchTextField">
     <property name="geometry"><rect><x>8</x><y>4</y><width>180</width><height>28</height></rect></property>
     <property name="placeholder"><string>输入证券代码</string></property>
     <property name="keyboardType"><number>4</number></property>
     <property name="styleSheet"><string>background: white; border: 1px solid #c8ccd2; border-radius: 3px; color: black;</string></property>
    </widget>
   </widget>
   <widget class="RZRQSearchStockBuy" name="_searchPage">
    <property name="geometry"><rect><x>8</x><y>32</y><width>180</width><height>196</height></rect></property>
    <property name="visible"><bool>false</bool></property>
    <property name="backgroundColor"><color><red>235</red><green>237</green><blue>240</blue></color></property>
    <widget class="VZTableView" name="_tableView">
     <property name="geometry"><rect><x>1</x><y>1</y><width>178</width><height>194</height></rect></property>
     <property name="rowHeight"><double>39</double></property>
     <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
    </widget>
   </widget>
"""

# The grid pages with a component beside the grid: nib name, page id, title, request id, component.
HOLDER_PAGES = [
    ("MarginTrustCancelPage", 2655, "委托撤单", 2012, "TrustCancel"),
    ("MarginCollateralCancelPage", 2670, "担保品划转撤单", 1963, "CollateralCancel"),
]

# nib name, page id, title, list type name
LIST_PAGES = [
    ("MarginLendingSellListPage", 2667, "融券卖出", "rongquanmaichu"),
    ("MarginCancelListPage", 2668, "撤单", "weituochedan"),
    ("MarginDayTradesPage", 2669, "当日成交", "dangrichengjiao"),
]

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<!-- {comment} Written by tools/margin_nibs.py. -->
<ui version="4.0">
 <class>page{page}</class>
 <widget class="VZNibObjects" name="objects">
  <widget class="PageView" name="page">
   <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
   <property name="tag"><number>{page}</number></property>
   <property name="autoresizingMask"><number>18</number></property>
   <property name="backgroundColor"><color><red>234</red><green>231</green><blue>228</blue></color></property>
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


def holder(component):
    return (f'   <widget class="{component}" name="{component[0].lower() + component[1:]}">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>\n'
            '   </widget>\n')


def grid_page(page, title, request_id, component=None):
    top = 36 if page in SEARCH_PAGES else 0
    body = (f'   <widget class="RZRQDataGridComponent" name="grid">\n'
            f'    <property name="geometry"><rect><x>0</x><y>{top}</y><width>320</width><height>{337 - top}</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            f'    <property name="tag"><number>{request_id}</number></property>\n'
            + hidden_label("_propertyReqRows", "20", 4)
            + hidden_label("_propertyProtocalId", str(request_id), 4)
            + hidden_label("_propertyCellHeight", "40", 4)
            + hidden_label("_propertyDataId", "2102", 4) +
            '   </widget>\n'
            '   <widget class="VZButton" name="_btnLeftArrow">\n'
            '    <property name="geometry"><rect><x>20</x><y>346</y><width>8</width><height>11</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>8</number></property>\n'
            '    <property name="image"><string>wt_arrow_left.png</string></property>\n'
            '   </widget>\n'
            '   <widget class="VZButton" name="_btnRightArrow">\n'
            '    <property name="geometry"><rect><x>292</x><y>346</y><width>8</width><height>11</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>9</number></property>\n'
            '    <property name="image"><string>wt_arrow_right.png</string></property>\n'
            '   </widget>\n')
    if component:
        body += holder(component)
    if page in SEARCH_PAGES:
        # The bar's list lies over the grid: it comes after it.
        body += SEARCH_BAR
    comment = (f"Page {page}, {title}: the margin grid (request id {request_id}, 20 rows a page) and the arrows "
               "that show whether more columns lie left or right"
               + (f"; {component} beside it." if component else ".")
               + (" The code entry bar above it filters the grid by code." if page in SEARCH_PAGES else ""))
    return HEAD.format(comment=comment, page=page) + body + TAIL.format(title=title)


def list_page(page, title, type_name):
    body = ('   <widget class="RZRQTable" name="marginTable">\n'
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
    comment = f"Page {page}, {title}: the margin list table of type \"{type_name}\"."
    return HEAD.format(comment=comment, page=page) + body + TAIL.format(title=title)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "bundle", "files")
    for nib, page, title, request_id in GRID_PAGES:
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(grid_page(page, title, request_id))
    for nib, page, title, request_id, component in HOLDER_PAGES:
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(grid_page(page, title, request_id, component))
    for nib, page, title, type_name in LIST_PAGES:
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(list_page(page, title, type_name))


if __name__ == "__main__":
    main()
