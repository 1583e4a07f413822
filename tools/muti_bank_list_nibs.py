#!/usr/bin/env python3
"""Writes the multi-bank list nibs into bundle/files: the five TableDYH pages (2903 帐户资金 "zhzj", 2910
银证转帐记录 "yzzz", 2911 内部划转记录 "nbhz", 2912 资金流水 "zjls", 2913 资金归集 "zjgj" with its collection
button and "MutiBankBFC" panel) and their row cells TableCellZHZJ, TableCellYZZZ, TableCellNBHZ and
TableCellZJGJ (TableCellChedan, eight labels each).

usage: muti_bank_list_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

CAPTION = "font-size: 11px; color: #5a6270;"
FIELDS = ["wtStockName", "wtTime", "wtPrice", "wtDonePrice", "wtAmount", "wtDoneAmount", "wtStatus",
          "wtDoneStatus"]
# Cells: name -> (two lines, columns: (x, width) of slots 0/1, 2/3, 4/5, 6/7). The account rows put the
# name alone on the first line and the three figures on the second.
STACKED = "TableCellZHZJ"
CELLS = {
    STACKED: (True, [(6, 308), (6, 100), (110, 100), (214, 100)]),
    "TableCellYZZZ": (True, [(6, 96), (104, 76), (182, 60), (244, 72)]),
    "TableCellNBHZ": (True, [(6, 96), (104, 76), (182, 72), (256, 60)]),
    "TableCellZJGJ": (False, [(10, 190), (200, 110), (0, 0), (0, 0)]),
}
PAGES = [
    (2903, "MutiBankFundsPage", "帐户资金", "zhzj", "TableCellZHZJ",
     ["资金账户", "", "资金余额", "", "可用资金", "", "可取资金", ""]),
    (2910, "MutiBankTransferRecordsPage", "银证转帐记录", "yzzz", "TableCellYZZZ",
     ["业务名称", "日期", "转账金额", "银行", "币种", "", "状态", ""]),
    (2911, "MutiBankInnerRecordsPage", "内部划转记录", "nbhz", "TableCellNBHZ",
     ["业务名称", "日期", "转出账户", "转入账户", "划转金额", "币种", "状态", ""]),
    (2912, "MutiBankFlowsPage", "资金流水", "zjls", "TableCellZHZJ",
     ["业务摘要", "", "发生金额", "", "资金账户", "", "币种", ""]),
    (2913, "MutiBankCollectionPage", "资金归集", "zjgj", "TableCellZJGJ",
     ["资金账户", "", "可归集资金", "", "", "", "", ""]),
]


def rect(x, y, w, h):
    return (f'<property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width>'
            f'<height>{h}</height></rect></property>')


def label(name, x, y, w, h, text, style, align, indent, hidden=False):
    pad = " " * indent
    out = [f'{pad}<widget class="QLabel" name="{name}">', f"{pad} {rect(x, y, w, h)}",
           f'{pad} <property name="text"><string>{text}</string></property>',
           f'{pad} <property name="styleSheet"><string>{style}</string></property>',
           f'{pad} <property name="alignment"><set>Qt::{align}|Qt::AlignVCenter</set></property>']
    if hidden:
        out.append(f'{pad} <property name="visible"><bool>false</bool></property>')
    out.append(f"{pad}</widget>")
    return "\n".join(out)


def align(column):
    return "AlignLeft" if column == 0 else "AlignRight"


def cell(name):
    two, columns = CELLS[name]
    rows = []
    for slot, field in enumerate(FIELDS):
        x, w = columns[slot // 2]
        bottom = slot % 2 == 1
        if name == STACKED:
            # Slot 0 on the first line, the even slots' figures on the second; the odd slots unused.
            if bottom:
                rows.append(label(field, 0, 0, 0, 0, "", "font-size: 13px; color: black;", "AlignLeft", 3, True))
                continue
            y = 3 if slot == 0 else 23
            x, w = columns[0] if slot == 0 else columns[slot // 2]
            style = f"font-size: {15 if slot == 0 else 13}px; color: black;"
            rows.append(label(field, x, y, w, 19, "", style, "AlignLeft" if slot == 0 else "AlignRight", 3))
            continue
        if bottom and not two:
            rows.append(label(field, 0, 0, 0, 0, "", "font-size: 13px; color: black;", "AlignLeft", 3, True))
            continue
        y, h = (23, 19) if bottom else ((3, 19) if two else (0, 44))
        style = f"font-size: {13 if bottom or not two else 15}px; color: black;"
        rows.append(label(field, x, y, w, h, "", style, align(slot // 2), 3, w == 0))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- A row of the multi-bank lists: eight labels, the unused ones hidden. Written by
     tools/muti_bank_list_nibs.py. -->
<ui version="4.0">
 <class>{name}</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="TableCellChedan" name="cell">
   {rect(0, 0, 320, 44)}
   <property name="reuseIdentifier"><string>DYH</string></property>
   <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
{chr(10).join(rows)}
 </widget>
 </widget>
</ui>
"""


PANEL = """     <widget class="DYHTradeConfirm" name="_tradeConfirm">
      <property name="geometry"><rect><x>0</x><y>0</y><width>280</width><height>200</height></rect></property>
      <property name="visible"><bool>false</bool></property>
      <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
      <widget class="QLabel" name="_pageType">
       <property name="geometry"><rect><x>0</x><y>0</y><width>10</width><height>10</height></rect></property>
       <property name="text"><string>pageType=MutiBankBFC</string></property>
       <property name="visible"><bool>false</bool></property>
      </widget>
      <widget class="QLabel" name="m_pLabelTradeInfo">
       <property name="geometry"><rect><x>14</x><y>12</y><width>252</width><height>126</height></rect></property>
       <property name="wordWrap"><bool>true</bool></property>
       <property name="alignment"><set>Qt::AlignLeft|Qt::AlignTop</set></property>
       <property name="styleSheet"><string>font-size: 15px; color: #1e1e1e; background: transparent;</string></property>
      </widget>
      <widget class="VZButton" name="_okBtn">
       <property name="geometry"><rect><x>20</x><y>150</y><width>110</width><height>36</height></rect></property>
       <property name="title"><string>确定</string></property>
       <property name="styleSheet"><string>font-size: 16px;</string></property>
      </widget>
      <widget class="VZButton" name="_cancelBtn">
       <property name="geometry"><rect><x>150</x><y>150</y><width>110</width><height>36</height></rect></property>
       <property name="title"><string>取消</string></property>
       <property name="styleSheet"><string>font-size: 16px;</string></property>
      </widget>
     </widget>
"""


def page(page_id, nib, title, kind, cell_nib, captions):
    _, columns = CELLS[cell_nib]
    two = CELLS[cell_nib][0]
    collect = kind == "zjgj"
    height = 317 if collect else 367
    parts = []
    for slot, text in enumerate(captions):
        if not text:
            continue
        x, w = columns[slot // 2]
        bottom = slot % 2 == 1
        y = (20 if bottom else 7) if two else 10
        if cell_nib == STACKED:
            y = 7 if slot == 0 else 20
            x, w = columns[0] if slot == 0 else columns[slot // 2]
        parts.append(label(f"caption{slot}", x, y, w, 13, text, CAPTION, align(slot // 2), 5))
    button = ""
    if collect:
        button = f"""   <widget class="VZButton" name="_btnCollection">
    {rect(20, 322, 280, 40)}
    <property name="title"><string>一键归集</string></property>
    <property name="styleSheet"><string>font-size: 16px;</string></property>
    <property name="autoresizingMask"><number>8</number></property>
   </widget>
"""
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The multi-bank page {page_id} ({title}): the "{kind}" list with its column captions over the rows{
    "," + chr(10) + "     the one-key collection button under it" if collect else ""}. Written by tools/muti_bank_list_nibs.py. -->
<ui version="4.0">
 <class>page{page_id}</class>
 <widget class="VZNibObjects" name="objects">
 <widget class="PageView" name="page">
   {rect(0, 0, 320, 367)}
   <property name="tag"><number>{page_id}</number></property>
   <property name="autoresizingMask"><number>18</number></property>
   <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
   <widget class="TableDYH" name="list">
     {rect(0, 0, 320, height)}
     <property name="autoresizingMask"><number>18</number></property>
     <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
{label("tableType", 0, 0, 1, 1, "tabletype=" + kind, CAPTION, "AlignLeft", 5, True)}
{label("labelRowNumber", 0, 0, 1, 1, "10", CAPTION, "AlignLeft", 5, True)}
     <widget class="VZView" name="captionStrip">
      {rect(0, 0, 320, 33)}
      <property name="backgroundColor"><color><red>232</red><green>235</green><blue>239</blue></color></property>
     </widget>
{chr(10).join(parts)}
     <widget class="VZTableView" name="tableView">
      {rect(0, 33, 320, height - 33)}
      <property name="rowHeight"><double>44</double></property>
      <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>
     </widget>
{PANEL if collect else ""}   </widget>
{button} </widget>
 <widget class="VZNavigationItem" name="_titleItem">
   <property name="title"><string>{title}</string></property>
 </widget>
 </widget>
</ui>
"""


def main():
    folder = sys.argv[1]
    for name in CELLS:
        with open(os.path.join(folder, name + ".ui"), "w", encoding="utf-8") as f:
            f.write(cell(name))
    for p in PAGES:
        with open(os.path.join(folder, p[1] + ".ui"), "w", encoding="utf-8") as f:
            f.write(page(*p))


if __name__ == "__main__":
    main()
