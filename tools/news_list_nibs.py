#!/usr/bin/env python3
"""Writes the nibs of the news tab's lists into bundle/files: one page per list (a NewsTableView over its
table; the headline page's TopNews makes its own table) and the news row "TableCell_Zixun".

usage: tools/news_list_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

# nib name, page id, title, component class
PAGES = [
    ("NewsListPage", 2701, "每日精选", "NewsTableView"),
    ("SelfStockNewsPage", 2703, "自选资讯", "NewsTableView"),
    ("NewsColumnPage", 2706, "资讯", "NewsTableView"),
    ("NewsCommentaryPage", 2713, "解盘", "NewsTableView"),
    ("HeadlinePage", 2714, "头条", "TopNews"),
]

PAGE = """<?xml version="1.0" encoding="UTF-8"?>
<!-- News list page {page}: {title}. Written by tools/news_list_nibs.py. -->
<ui version="4.0">
 <class>page{page}</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="PageView" name="page">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
  <property name="tag"><number>{page}</number></property>
  <property name="autoresizingMask"><number>18</number></property>
  <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
  <widget class="{component}" name="newsList">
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
    <property name="rowHeight"><double>52</double></property>
   </widget>
"""

CELL = """<?xml version="1.0" encoding="UTF-8"?>
<!-- The row of the news lists: the title over its time. Written by tools/news_list_nibs.py. -->
<ui version="4.0">
 <class>TableCell_Zixun</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="TableCellNews" name="cell">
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
 </widget>
</ui>
"""


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "bundle", "files")
    for nib, page, title, component in PAGES:
        table = TABLE if component == "NewsTableView" else ""
        text = PAGE.format(page=page, title=title, component=component, table=table)
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(text)
    with open(os.path.join(out, "TableCell_Zixun.ui"), "w", encoding="utf-8") as f:
        f.write(CELL)


if __name__ == "__main__":
    main()
