#!/usr/bin/env python3
"""Writes the nibs of the news tab's lists into bundle/files: one page per list (a NewsTableView over its
table; the headline page's TopNews makes its own table) and the news row "TableCell_Zixun".

usage: tools/news_list_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import (PAGE, filling, nib_file, number, output_folder, page_nib, render, widget,  # noqa: E402
                        write_nib)

# nib name, page id, title, component class
PAGES = [
    ("NewsListPage", 2701, "每日精选", "NewsTableView"),
    ("SelfStockNewsPage", 2703, "自选资讯", "NewsTableView"),
    ("NewsColumnPage", 2706, "资讯", "NewsTableView"),
    ("NewsCommentaryPage", 2713, "解盘", "NewsTableView"),
    ("HeadlinePage", 2714, "头条", "TopNews"),
]

TABLE = render(widget("VZTableView", "pTableView", PAGE, props=[
    ("autoresizingMask", number(18)), ("rowHeight", "<double>52</double>")]), 3, 1)

# The row's widget among the nib's objects.
CELL = """ <widget class="TableCellNews" name="cell">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>52</height></rect></property>
  <property name="reuseIdentifier"><string>TableCell_Zixun</string></property>
  <widget class="QLabel" name="zixunTitle">
   <property name="geometry"><rect><x>10</x><y>6</y><width>300</width><height>22</height></rect></property>
   <property name="styleSheet"><string>font-size: 15px;</string></property>
  </widget>
  <widget class="QLabel" name="zixunSource">
   <property name="geometry"><rect><x>10</x><y>30</y><width>150</width><height>16</height></rect></property>
   <property name="styleSheet"><string>font-size: 12px; color: #8a8f98;</string></property>
  </widget>
  <widget class="QLabel" name="zixunTime">
   <property name="geometry"><rect><x>160</x><y>30</y><width>150</width><height>16</height></rect></property>
   <property name="styleSheet"><string>font-size: 12px; color: #8a8f98;</string></property>
   <property name="alignment"><set>Qt::AlignRight|Qt::AlignVCenter</set></property>
  </widget>
 </widget>
"""


def main():
    out = output_folder(sys.argv, __file__)
    for nib, page, title, component in PAGES:
        table = TABLE if component == "NewsTableView" else ""
        body = filling(component, "newsList", table)
        text = page_nib(__file__, f"News list page {page}: {title}.", page, title, body, indent=1)
        write_nib(out, nib, text)
    with open(os.path.join(out, "TableCell_Zixun.ui"), "w", encoding="utf-8") as f:
        f.write(nib_file("TableCell_Zixun", "The row of the news lists: the title over its time.", CELL, __file__))


if __name__ == "__main__":
    main()
