#!/usr/bin/env python3
"""Writes the margin date-range query pages' nibs of bundle/files: the margin grid first (it listens before
the query component's appearing query), then the query component with its date picker panel and, where
the member reads it, the hidden request-id label.

usage: tools/margin_query_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

# nib name, page id, title, member class, grid request id, request-id label or None
QUERY_PAGES = [
    ("MarginHistoryTradesPage", 2682, "历史成交", "HisTrade", 2014, None),
    ("MarginHistoryOrdersPage", 2683, "历史委托", "HisTrust", 2015, None),
    ("MarginFinancingDebtsPage", 2657, "融资负债", "FinanceDebt", 1975, None),
    ("MarginLendingDebtsPage", 2688, "融券负债", "MarginDebt", 1978, None),
    ("MarginFinancingRepaidPage", 2690, "已还融资负债", "RZFZAmourtized", 1975, None),
    ("MarginLendingRepaidPage", 2691, "已还融券负债", "RQFZAmourtized", 1978, None),
    ("MarginCashFlowPage", 2681, "资金流水", "FinanceFlow", 20114, "20114"),
    ("MarginFundDetailPage", 2696, "资金明细", "FinanceDetail", 20113, None),
    ("MarginDeliveryNotePage", 2692, "交割单", "RZRQJGD", 20115, "20115"),
]

# The members with the open/closed choice under the dates are taller.
CHOICE_MEMBERS = {"FinanceDebt", "MarginDebt"}

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<!-- {comment} Written by tools/margin_query_nibs.py. -->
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


def picker_panel(indent):
    """The date picker panel: the page lays it over its lower part when a date row is tapped."""
    pad = " " * indent
    return (f'{pad}<widget class="VZView" name="pickerView">\n'
            f'{pad} <property name="geometry"><rect><x>0</x><y>107</y><width>320</width><height>260</height></rect></property>\n'
            f'{pad} <property name="backgroundColor"><color><red>60</red><green>66</green><blue>78</blue></color></property>\n'
            f'{pad} <widget class="VZDatePicker" name="picker">\n'
            f'{pad}  <property name="geometry"><rect><x>0</x><y>44</y><width>320</width><height>216</height></rect></property>\n'
            f'{pad}  <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
            f'{pad} </widget>\n'
            f'{pad} <widget class="VZButton" name="cancelBtn">\n'
            f'{pad}  <property name="geometry"><rect><x>10</x><y>6</y><width>90</width><height>32</height></rect></property>\n'
            f'{pad} </widget>\n'
            f'{pad} <widget class="VZButton" name="submitBtn">\n'
            f'{pad}  <property name="geometry"><rect><x>220</x><y>6</y><width>90</width><height>32</height></rect></property>\n'
            f'{pad} </widget>\n'
            f'{pad}</widget>\n')


def arrow(name, x, mask, image):
    return (f'   <widget class="VZButton" name="{name}">\n'
            f'    <property name="geometry"><rect><x>{x}</x><y>346</y><width>8</width><height>11</height></rect></property>\n'
            f'    <property name="autoresizingMask"><number>{mask}</number></property>\n'
            f'    <property name="image"><string>{image}</string></property>\n'
            '   </widget>\n')


def query_page(page, title, member, request_id, label):
    top = 155 if member in CHOICE_MEMBERS else 105
    body = (f'   <widget class="RZRQDataGridComponent" name="grid">\n'
            f'    <property name="geometry"><rect><x>0</x><y>{top}</y><width>320</width><height>{337 - top}</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            f'    <property name="tag"><number>{request_id}</number></property>\n'
            + hidden_label("_propertyReqRows", "20", 4)
            + hidden_label("_propertyProtocalId", str(request_id), 4)
            + hidden_label("_propertyCellHeight", "40", 4)
            + hidden_label("_propertyDataId", "2102", 4) +
            '   </widget>\n'
            + arrow("_btnLeftArrow", 20, 8, "wt_arrow_left.png")
            + arrow("_btnRightArrow", 292, 9, "wt_arrow_right.png")
            + f'   <widget class="{member}" name="query">\n'
            f'    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>{top}</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n'
            + (hidden_label("propertyProtocalId", label, 4) if label else "")
            + picker_panel(4) +
            '   </widget>\n')
    comment = (f"Page {page}, {title}: the date-range query {member} over the margin grid (request id "
               f"{request_id}, 20 rows a page), the arrows and the date picker panel.")
    return HEAD.format(comment=comment, page=page) + body + TAIL.format(title=title)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "bundle", "files")
    for nib, page, title, member, request_id, label in QUERY_PAGES:
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(query_page(page, title, member, request_id, label))


if __name__ == "__main__":
    main()
