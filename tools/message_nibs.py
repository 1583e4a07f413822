#!/usr/bin/env python3
"""Writes the push message centre's nibs into bundle/files: MessageCenterTabber (page 2720, a PageTabberEx
over the five column pages) and MessageColumn0Page .. MessageColumn4Page (pages 2721..2725, each a
MessageCenterBase over its table _table; the tabber shows each page's title; a column page fills the
tabber's holder, whose top 10 points lie under the bar, so the table starts below them), and MessageDetailPage (page
2726, a MessageDetail over the page), and PushNewsPage (page 2728, a PushNewsWebView over its WebViewEx
pWebView, with the three buttons of its right bar item among the nib's objects, each placed as it sits in
its holder; no title of its own: "关闭" and the buttons leave the bar's middle too narrow for one).

usage: message_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

COLUMNS = ["综合", "私信", "预警", "资讯", "公告"]
PAGE_W, PAGE_H = 320, 367
# The tabber's holder: the page less the bar (44), plus the 10 points the pages reach under it.
COLUMN_H = PAGE_H - 44 + 10

TABBER = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Page 2720: the message centre, a PageTabberEx over the columns 2721..2725 (written by
     tools/message_nibs.py). -->
<ui version="4.0">
 <class>page2720</class>
 <widget class="PageTabberEx" name="tabber">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
  <property name="autoresizingMask"><number>18</number></property>
  <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
  <widget class="QLabel" name="titleLabel">
   <property name="visible"><bool>false</bool></property>
   <property name="text"><string>title=消息中心</string></property>
  </widget>
  <widget class="QLabel" name="pagesLabel">
   <property name="visible"><bool>false</bool></property>
   <property name="text"><string>pageIds=2721|2722|2723|2724|2725</string></property>
  </widget>
 </widget>
</ui>
"""

COLUMN = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Message column page {page}: {title} (written by tools/message_nibs.py). -->
<ui version="4.0">
 <class>page{page}</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="PageView" name="page">
  <property name="geometry"><rect><x>0</x><y>0</y><width>{w}</width><height>{h}</height></rect></property>
  <property name="tag"><number>{page}</number></property>
  <property name="autoresizingMask"><number>18</number></property>
  <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
  <widget class="MessageCenterBase" name="messages">
   <property name="geometry"><rect><x>0</x><y>0</y><width>{w}</width><height>{h}</height></rect></property>
   <property name="autoresizingMask"><number>18</number></property>
   <widget class="VZTableView" name="_table">
    <property name="geometry"><rect><x>0</x><y>10</y><width>{w}</width><height>{th}</height></rect></property>
    <property name="autoresizingMask"><number>18</number></property>
    <property name="rowHeight"><double>64</double></property>
   </widget>
  </widget>
 </widget>
 <widget class="VZNavigationItem" name="_titleItem">
  <property name="title"><string>{title}</string></property>
 </widget>
 </widget>
</ui>
"""

DETAIL = """<?xml version="1.0" encoding="UTF-8"?>
<!-- The message detail page 2726 (written by tools/message_nibs.py). -->
<ui version="4.0">
 <class>page2726</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="PageView" name="page">
  <property name="geometry"><rect><x>0</x><y>0</y><width>{w}</width><height>{h}</height></rect></property>
  <property name="tag"><number>2726</number></property>
  <property name="autoresizingMask"><number>18</number></property>
  <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
  <widget class="MessageDetail" name="detail">
   <property name="geometry"><rect><x>0</x><y>0</y><width>{w}</width><height>{h}</height></rect></property>
   <property name="autoresizingMask"><number>18</number></property>
  </widget>
 </widget>
 <widget class="VZNavigationItem" name="_titleItem">
  <property name="title"><string>消息详情</string></property>
 </widget>
 </widget>
</ui>
"""

PUSH_NEWS = """<?xml version="1.0" encoding="UTF-8"?>
<!-- The pushed-news reader, page 2728 (written by tools/message_nibs.py). -->
<ui version="4.0">
 <class>page2728</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="PageView" name="page">
  <property name="geometry"><rect><x>0</x><y>0</y><width>{w}</width><height>{h}</height></rect></property>
  <property name="tag"><number>2728</number></property>
  <property name="autoresizingMask"><number>18</number></property>
  <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
  <widget class="PushNewsWebView" name="reader">
   <property name="geometry"><rect><x>0</x><y>0</y><width>{w}</width><height>{h}</height></rect></property>
   <property name="autoresizingMask"><number>18</number></property>
   <widget class="WebViewEx" name="pWebView">
    <property name="geometry"><rect><x>0</x><y>0</y><width>{w}</width><height>{h}</height></rect></property>
    <property name="autoresizingMask"><number>18</number></property>
   </widget>
  </widget>
 </widget>
 <widget class="VZButton" name="changeFontBtn">
  <property name="geometry"><rect><x>2</x><y>0</y><width>31</width><height>31</height></rect></property>
  <property name="image"><string>pushNews_font.png</string></property>
  <property name="highlightedImage"><string>pushNews_font_pressed.png</string></property>
 </widget>
 <widget class="VZButton" name="turnUpBtn">
  <property name="geometry"><rect><x>4</x><y>0</y><width>31</width><height>31</height></rect></property>
  <property name="image"><string>pushNews_up.png</string></property>
  <property name="highlightedImage"><string>pushNews_up_pressed.png</string></property>
 </widget>
 <widget class="VZButton" name="turnDownBtn">
  <property name="geometry"><rect><x>4</x><y>0</y><width>31</width><height>31</height></rect></property>
  <property name="image"><string>pushNews_down.png</string></property>
  <property name="highlightedImage"><string>pushNews_down_pressed.png</string></property>
 </widget>
 <widget class="VZNavigationItem" name="_titleItem">
  <property name="title"><string></string></property>
 </widget>
 </widget>
</ui>
"""


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "bundle", "files")
    with open(os.path.join(folder, "MessageCenterTabber.ui"), "w", encoding="utf-8") as f:
        f.write(TABBER)
    for column, title in enumerate(COLUMNS):
        page = 2721 + column
        with open(os.path.join(folder, "MessageColumn%dPage.ui" % column), "w", encoding="utf-8") as f:
            f.write(COLUMN.format(page=page, title=title, w=PAGE_W, h=COLUMN_H, th=COLUMN_H - 10))
    with open(os.path.join(folder, "MessageDetailPage.ui"), "w", encoding="utf-8") as f:
        f.write(DETAIL.format(w=PAGE_W, h=PAGE_H))
    with open(os.path.join(folder, "PushNewsPage.ui"), "w", encoding="utf-8") as f:
        f.write(PUSH_NEWS.format(w=PAGE_W, h=PAGE_H))


if __name__ == "__main__":
    main()
