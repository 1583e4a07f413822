#!/usr/bin/env python3
"""Writes the money-fund and listed-fund pages' nibs of bundle/files: the two business menus, the
money-fund list (the money-fund grid under the fund search bar), the pages of the order forms, and the
listed-fund redemption and conversion pages with the holdings component beside a trading grid.

usage: tools/fund_business_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

# The money-fund grid's columns: code (the fixed column), name, net value, 7-day yield, minimum, status,
# type, company.
MONEY_FUND_IDS = "2606,2607,36680,36679,36678,36681,36682,2623"
# The redemption side: code, name, shares held, net value, status, company.
MONEY_FUND_REDEEM_IDS = "2606,2607,36620,36680,36681,2623"

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<!-- {comment} Written by tools/fund_business_nibs.py. -->
<ui version="4.0">
 <class>page{page}</class>
 <widget class="VZNibObjects" name="objects">
  <widget class="PageView" name="page">
   <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>
   <property name="tag"><number>{page}</number></property>
   <property name="autoresizingMask"><number>18</number></property>
   <property name="backgroundColor"><color><red>{r}</red><green>{g}</green><blue>{b}</blue></color></property>
"""

TAIL = """  </widget>
  <widget class="VZNavigationItem" name="_titleItem">
   <property name="title"><string>{title}</string></property>
  </widget>
 </widget>
</ui>
"""


def head(page, comment, colour=(255, 255, 255)):
    r, g, b = colour
    return HEAD.format(comment=comment, page=page, r=r, g=g, b=b)


def hidden_label(name, text, indent):
    pad = " " * indent
    return (f'{pad}<widget class="QLabel" name="{name}">\n'
            f'{pad} <property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>\n'
            f'{pad} <property name="text"><string>{text}</string></property>\n'
            f'{pad} <property name="visible"><bool>false</bool></property>\n'
            f'{pad}</widget>\n')


def menu_page(page, title, cls):
    body = (f'   <widget class="{cls}" name="menu">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            '   </widget>\n')
    comment = f"Page {page}, {title}: the business menu ({cls} builds its grouped list itself)."
    return head(page, comment, (235, 231, 228)) + body + TAIL.format(title=title)


def search_bar():
    return ('   <widget class="FundSearch" name="fundSearch">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>44</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n'
            '    <widget class="VZSearchBar" name="searchBar">\n'
            '     <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>44</height></rect></property>\n'
            '     <property name="autoresizingMask"><number>2</number></property>\n'
            '     <property name="placeholder"><string>请输入基金代码</string></property>\n'
            '    </widget>\n'
            '   </widget>\n')


def money_grid(top, height, ids):
    return ('   <widget class="HBJJDataGridComponent" name="dataGrid">\n'
            f'    <property name="geometry"><rect><x>0</x><y>{top}</y><width>320</width><height>{height}</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            + hidden_label("_propertyReqRows", "20", 4)
            + hidden_label("_propertyDataId", ids, 4)
            + hidden_label("_propertyCellHeight", "30", 4)
            + hidden_label("_propertyCellWidth", "80", 4) +
            '   </widget>\n')


def holdings_grid(top, height):
    return ('   <widget class="TradeDataGridComponent" name="dataGrid">\n'
            f'    <property name="geometry"><rect><x>0</x><y>{top}</y><width>320</width><height>{height}</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            + hidden_label("_propertyReqRows", "20", 4)
            + hidden_label("_propertyCellHeight", "30", 4) +
            '   </widget>\n'
            '   <widget class="LOFGrid" name="holdings">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect></property>\n'
            '   </widget>\n')


def money_list_page():
    body = search_bar() + money_grid(44, 323, MONEY_FUND_IDS)
    comment = "Page 3012, 货币基金列表: the fund search bar over the money-fund grid (grid type 0)."
    return head(3012, comment) + body + TAIL.format(title="货币基金列表")


# Form pages: a form of the fund order-form family on top, and on the redemption and conversion pages
# a grid under it. FORM_PAGES is filled by the forms' nibs.
FORM_PAGES = []


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "bundle", "files")
    pages = {
        "MoneyFundMenuPage": menu_page(3010, "货币基金", "HBJJMenu"),
        "MoneyFundListPage": money_list_page(),
        "LOFMenuPage": menu_page(3014, "场内基金", "LOFMenu"),
    }
    for nib, text in FORM_PAGES:
        pages[nib] = text
    for nib, text in pages.items():
        with open(os.path.join(out, nib + ".ui"), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
