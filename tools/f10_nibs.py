#!/usr/bin/env python3
"""Writes the nibs of the F10 pages, the notice list and the column navigation into bundle/files: the F10
index (2231, a CompInfoTableView over its table), the F10 detail web page (2262, a CompInfoWebView that
makes its web view), the notice list (2263, a CompNoticeTableView), the news tab's column list (2719, a
ColumnsNaviTableView) and the rows "TableCellCompNotice" and "TableCell_CompInfo".

usage: tools/f10_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

# nib name, page id, title, component class, table style (None: no table)
PAGES = [
    ("CompInfoPage", 2231, "公司资料(F10)", "CompInfoTableView", 0),
    ("CompInfoWebPage", 2262, "F10", "CompInfoWebView", None),
    ("CompNoticePage", 2263, "公告", "CompNoticeTableView", 0),
    ("NewsColumnsNaviPage", 2719, "栏目", "ColumnsNaviTableView", 0),
]

PAGE = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Page {page}: {title}. Written by tools/f10_nibs.py. -->
<ui version="4.0">
 <class>page{page}</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="PageView" name="page">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
  <property name="tag"><number>{page}</number></property>
  <property name="autoresizingMask"><number>18</number></property>
  <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
  <widget class="{component}" name="component">
   <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
   <property name="autoresizingMask"><number>18</number></property>
{table}  </widget>
 </widget>
 <widget class="VZNavigationItem" name="_titleItem">
  <property name="title"><string>{title}</string></property>
 </widget>
 </widget>
</ui>
"""

TABLE = """   <widget class="VZTableView" name="pTableView">
    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
    <property name="autoresizingMask"><number>18</number></property>
    <property name="style"><number>{style}</number></property>
    <property name="rowHeight"><double>{height}</double></property>
   </widget>
"""

CELL = """<?xml version="1.0" encoding="UTF-8"?>
<!-- {what}. Written by tools/f10_nibs.py. -->
<ui version="4.0">
 <class>{nib}</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="{cls}" name="cell">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>52</height></rect></property>
  <property name="reuseIdentifier"><string>{nib}</string></property>
  <widget class="QLabel" name="{title}">
   <property name="geometry"><rect><x>10</x><y>6</y><width>300</width><height>22</height></rect></property>
   <property name="styleSheet"><string>font-size: 15px; color: #1e1e1e;</string></property>
  </widget>
  <widget class="QLabel" name="{time}">
   <property name="geometry"><rect><x>10</x><y>30</y><width>300</width><height>16</height></rect></property>
   <property name="styleSheet"><string>font-size: 12px; color: #8a8f98;</string></property>
   <property name="alignment"><set>{align}</set></property>
  </widget>
 </widget>
 </widget>
</ui>
"""

CELLS = [
    ("TableCellCompNotice", "TableCellCompNotice", "The notice list's row: the notice's title over its age",
     "gonggaoTitle", "gonggaoTime", "Qt::AlignRight|Qt::AlignVCenter"),
    ("TableCell_CompInfo", "TableCellCompInfo", "The F10 index's row: the item's name over its update time",
     "zixunTitle", "zixunTime", "Qt::AlignLeft|Qt::AlignVCenter"),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "bundle", "files")
    for nib, page, title, component, style in PAGES:
        height = 44 if component == "ColumnsNaviTableView" else 52
        table = "" if style is None else TABLE.format(style=style, height=height)
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(PAGE.format(page=page, title=title, component=component, table=table))
    for nib, cls, what, title, time, align in CELLS:
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(CELL.format(nib=nib, cls=cls, what=what, title=title, time=time, align=align))


if __name__ == "__main__":
    main()
