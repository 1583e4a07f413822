#!/usr/bin/env python3
"""Writes the nibs of the F10 pages, the notice list and the column navigation into bundle/files: the F10
index (2231, a CompInfoTableView over its table), the F10 detail web page (2262, a CompInfoWebView that
makes its web view), the notice list (2263, a CompNoticeTableView), the news tab's column list (2719, a
ColumnsNaviTableView) and the rows "TableCellCompNotice" and "TableCell_CompInfo".

usage: tools/f10_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import (PAGE, filling, nib_file, number, output_folder, page_nib, render, widget,  # noqa: E402
                        write_nib)

# nib name, page id, title, component class, table style (None: no table)
PAGES = [
    ("CompInfoPage", 2231, "公司资料(F10)", "CompInfoTableView", 0),
    ("CompInfoWebPage", 2262, "F10", "CompInfoWebView", None),
    ("CompNoticePage", 2263, "公告", "CompNoticeTableView", 0),
    ("NewsColumnsNaviPage", 2719, "栏目", "ColumnsNaviTableView", 0),
]



def page(page_id, title, component, table):
    return page_nib(__file__, f"Page {page_id}: {title}.", page_id, title, filling(component, "component", table),
                    indent=1)


def table(style, height):
    return render(widget("VZTableView", "pTableView", PAGE, props=[
        ("autoresizingMask", number(18)), ("style", number(style)), ("rowHeight", "<double>%d</double>" % height)]),
        3, 1)


# The row's widget among the nib's objects.
CELL = """ <widget class="{cls}" name="cell">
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
"""

CELLS = [
    ("TableCellCompNotice", "TableCellCompNotice", "The notice list's row: the notice's title over its age",
     "gonggaoTitle", "gonggaoTime", "Qt::AlignRight|Qt::AlignVCenter"),
    ("TableCell_CompInfo", "TableCellCompInfo", "The F10 index's row: the item's name over its update time",
     "zixunTitle", "zixunTime", "Qt::AlignLeft|Qt::AlignVCenter"),
]


def main():
    out = output_folder(sys.argv, __file__)
    for nib, page_id, title, component, style in PAGES:
        height = 44 if component == "ColumnsNaviTableView" else 52
        rows = "" if style is None else table(style, height)
        write_nib(out, nib, page(page_id, title, component, rows))
    for nib, cls, what, title, time, align in CELLS:
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(nib_file(nib, what + ".", CELL.format(nib=nib, cls=cls, title=title, time=time, align=align),
                             __file__))


if __name__ == "__main__":
    main()
