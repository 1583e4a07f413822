#!/usr/bin/env python3
"""Writes the nibs of the new-share pages of bundle/files: the trading grid (40 rows a page, its hidden
setting labels), the business component beside it and the two arrow buttons under it.

usage: tools/new_share_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

# nib name, page id, business class, title
PAGES = [
    ("TradeAllotmentPage", 2613, "XGPHGrid", "新股配号"),
    ("TradeLotteryPage", 2614, "ZQCXGrid", "中签查询"),
]

TEMPLATE = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Page {page}, {title}: the trading grid with its hidden settings (rows a page), the business component
     that writes the grid's request, and the arrows under the grid that show whether more columns lie
     left or right. Written by tools/new_share_nibs.py. -->
<ui version="4.0">
 <class>page{page}</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="PageView" name="page">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
  <property name="tag"><number>{page}</number></property>
  <property name="autoresizingMask"><number>18</number></property>
  <property name="backgroundColor"><color><red>234</red><green>231</green><blue>228</blue></color></property>
  <widget class="{business}" name="business">
   <property name="geometry"><rect><x>0</x><y>0</y><width>0</width><height>0</height></rect></property>
  </widget>
  <widget class="TradeDataGridComponent" name="grid">
   <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>337</height></rect></property>
   <property name="autoresizingMask"><number>18</number></property>
   <property name="tag"><number>{page}</number></property>
   <widget class="QLabel" name="_propertyReqRows">
    <property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>
    <property name="text"><string>40</string></property>
    <property name="visible"><bool>false</bool></property>
   </widget>
   <widget class="QLabel" name="_propertyProtocalId">
    <property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>
    <property name="text"><string></string></property>
    <property name="visible"><bool>false</bool></property>
   </widget>
   <widget class="QLabel" name="_propertyCellHeight">
    <property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>
    <property name="text"><string>40</string></property>
    <property name="visible"><bool>false</bool></property>
   </widget>
  </widget>
  <widget class="VZButton" name="_btnLeftArrow">
   <property name="geometry"><rect><x>20</x><y>346</y><width>8</width><height>11</height></rect></property>
   <property name="autoresizingMask"><number>8</number></property>
   <property name="image"><string>wt_arrow_left.png</string></property>
  </widget>
  <widget class="VZButton" name="_btnRightArrow">
   <property name="geometry"><rect><x>292</x><y>346</y><width>8</width><height>11</height></rect></property>
   <property name="autoresizingMask"><number>9</number></property>
   <property name="image"><string>wt_arrow_right.png</string></property>
  </widget>
 </widget>
 <widget class="VZNavigationItem" name="_titleItem">
  <property name="title"><string>{title}</string></property>
 </widget>
 </widget>
</ui>
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "bundle", "files")
    for nib, page, business, title in PAGES:
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(TEMPLATE.format(page=page, business=business, title=title))


if __name__ == "__main__":
    main()
