#!/usr/bin/env python3
"""Writes the credit account's transfer, records, password and assets nibs of bundle/files: the two bank
transfer pages (the form's grouped table and the margin confirm panel of its type), the transfer records,
the two password pages (the three password rows and the change button), the assets pages of the four
list types and the assets row cell.

usage: tools/margin_credit_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import colour, holder, list_table, nib_file, page_nib, rect  # noqa: E402

# nib name, page id, title, component, confirm panel type
TRANSFER_PAGES = [
    ("MarginBankToCreditPage", 2693, "银证转账", "RZRQBankToSec", "rzrqb2q"),
    ("MarginCreditToBankPage", 2694, "证券转银行", "RZRQSecToBank", "rzrqq2b"),
]
RECORDS_PAGE = ("MarginTransferRecordsPage", 2695, "转账查询")
# nib name, page id, title, component
PASSWORD_PAGES = [
    ("MarginTradePasswordPage", 2698, "修改交易密码", "RZRQChangeJYPassword"),
    ("MarginFundPasswordPage", 2699, "修改资金密码", "RZRQChangeZJPassword"),
]
# nib name, page id, title, list type word
ASSETS_PAGES = [
    ("MarginAssetsPage", 2684, "信用资产", "full"),
    ("MarginDebtAssetsPage", 2685, "融资融券负债", "rzrq"),
    ("MarginCollateralAssetsPage", 2674, "担保品资产", "dbp"),
    ("MarginCashAssetsPage", 2679, "资金资产", "zijin"),
]

GROUND_RGB = (235, 231, 228)
GROUND = colour(*GROUND_RGB)


def label(name, text, geometry, style, indent, hidden=False, align="Qt::AlignCenter"):
    pad = " " * indent
    out = (f'{pad}<widget class="QLabel" name="{name}">\n'
           f'{pad} <property name="geometry">{geometry}</property>\n')
    if text:
        out += f'{pad} <property name="text"><string>{text}</string></property>\n'
    if hidden:
        out += f'{pad} <property name="visible"><bool>false</bool></property>\n'
    else:
        out += (f'{pad} <property name="alignment"><set>{align}</set></property>\n'
                f'{pad} <property name="styleSheet"><string>{style}</string></property>\n')
    return out + f'{pad}</widget>\n'


def transfer_page(page, title, component, confirm):
    body = (f'   <widget class="{component}" name="form">\n'
            f'    <property name="geometry">{rect(0, 0, 320, 367)}</property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            f'    <property name="backgroundColor">{GROUND}</property>\n'
            '    <widget class="VZTableView" name="_table">\n'
            f'     <property name="geometry">{rect(0, 0, 320, 367)}</property>\n'
            '     <property name="autoresizingMask"><number>18</number></property>\n'
            '     <property name="style"><number>1</number></property>\n'
            '     <property name="rowHeight"><double>44</double></property>\n'
            f'     <property name="backgroundColor">{GROUND}</property>\n'
            '    </widget>\n'
            '    <widget class="RZRQConfirm" name="_tradeConfirm">\n'
            f'     <property name="geometry">{rect(0, 0, 280, 200)}</property>\n'
            '     <property name="visible"><bool>false</bool></property>\n'
            '     <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
            + label("_confirmType", "tradetype=" + confirm, rect(0, 0, 10, 10), "", 5, hidden=True)
            + label("m_pLabelTradeInfo", "", rect(14, 12, 252, 126),
                    "font-size: 15px; color: #1e1e1e; background: transparent;", 5,
                    align="Qt::AlignLeft|Qt::AlignTop").replace(
                        ' <property name="alignment">', ' <property name="wordWrap"><bool>true</bool></property>\n      <property name="alignment">')
            + '     <widget class="VZButton" name="_okBtn">\n'
            f'      <property name="geometry">{rect(20, 150, 110, 36)}</property>\n'
            '      <property name="title"><string>确定</string></property>\n'
            '      <property name="styleSheet"><string>font-size: 16px;</string></property>\n'
            '     </widget>\n'
            '     <widget class="VZButton" name="_cancelBtn">\n'
            f'      <property name="geometry">{rect(150, 150, 110, 36)}</property>\n'
            '      <property name="title"><string>取消</string></property>\n'
            '      <property name="styleSheet"><string>font-size: 16px;</string></property>\n'
            '     </widget>\n'
            '    </widget>\n'
            '   </widget>\n')
    comment = (f"Page {page}, {title}: the credit transfer form {component} (its grouped table first) and the "
               f"hidden margin confirm panel of type {confirm}.")
    return page_nib(__file__, comment, page, title, body, GROUND_RGB)


def records_page(page, title):
    title_style = "font-size: 14px; color: #5a606a; background: transparent;"
    body = ('   <widget class="RZRQTranRec" name="records">\n'
            f'    <property name="geometry">{rect(0, 0, 320, 367)}</property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            f'    <property name="backgroundColor">{GROUND}</property>\n'
            + label("_propertyLabel", "20", rect(0, 0, 10, 10), "", 4, hidden=True)
            + label("_titleLabelLeft", "", rect(6, 0, 100, 30), title_style, 4)
            + label("_titleLabelMid", "", rect(110, 0, 100, 30), title_style, 4)
            + label("_titleLabelRight", "", rect(214, 0, 100, 30), title_style, 4) +
            '    <widget class="VZTableView" name="_table">\n'
            f'     <property name="geometry">{rect(0, 30, 320, 280)}</property>\n'
            '     <property name="rowHeight"><double>40</double></property>\n'
            '     <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
            '    </widget>\n'
            '    <widget class="VZButton" name="_freshBtn">\n'
            f'     <property name="geometry">{rect(110, 320, 100, 36)}</property>\n'
            '     <property name="title"><string>刷新</string></property>\n'
            '     <property name="styleSheet"><string>font-size: 16px;</string></property>\n'
            '    </widget>\n'
            '   </widget>\n')
    comment = f"Page {page}, {title}: the credit transfer records, three column titles, the list and the refresh button."
    return page_nib(__file__, comment, page, title, body, GROUND_RGB)


def password_page(page, title, component, source):
    """The stock account's trading password nib (three rows, the button made in code) for a credit member."""
    with open(source, encoding="utf-8") as f:
        text = f.read()
    first_comment_end = text.index("-->") + 3
    head = text.index("<!--")
    text = (text[:head] + f"<!-- Page {page}, {title}: the credit password form {component}, three password rows "
            "(each field tag 2) and the change button made in code, the margin holder beside it. Written by tools/margin_credit_nibs.py. -->"
            + text[first_comment_end:])
    text = text.replace("TableChangeJYPassword", component).replace("2627", str(page))
    # The margin holder beside the form gives the page its back button.
    form = text.index(f'   <widget class="{component}"')
    text = text[:form] + holder("ChangePassword", "holder") + text[form:]
    start = text.index('<widget class="VZNavigationItem"')
    t0 = text.index("<string>", start) + len("<string>")
    t1 = text.index("</string>", t0)
    return text[:t0] + title + text[t1:]


def assets_page(page, title, word):
    body = list_table("TableZiChan", "assets", ("listType", "listtype=" + word))
    comment = f"Page {page}, {title}: the credit assets list of type \"{word}\"."
    return page_nib(__file__, comment, page, title, body, GROUND_RGB)


# The row's widget among the nib's objects.
CELL = """ <widget class="TableCellZiChan" name="cell">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>42</height></rect></property>
  <property name="reuseIdentifier"><string>Cell_ZiChan</string></property>
  <widget class="QLabel" name="name">
   <property name="geometry"><rect><x>12</x><y>10</y><width>150</width><height>22</height></rect></property>
   <property name="styleSheet"><string>font-size: 15px; color: #1e1e1e; background: transparent;</string></property>
   <property name="alignment"><set>Qt::AlignLeft|Qt::AlignVCenter</set></property>
  </widget>
  <widget class="QLabel" name="value">
   <property name="geometry"><rect><x>160</x><y>10</y><width>148</width><height>22</height></rect></property>
   <property name="styleSheet"><string>font-size: 15px; color: #1e1e1e; background: transparent;</string></property>
   <property name="alignment"><set>Qt::AlignRight|Qt::AlignVCenter</set></property>
  </widget>
 </widget>
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "bundle", "files")

    def write(name, text):
        with open(os.path.join(out, name + ".ui"), "w", encoding="utf-8") as f:
            f.write(text)

    for nib, page, title, component, confirm in TRANSFER_PAGES:
        write(nib, transfer_page(page, title, component, confirm))
    write(RECORDS_PAGE[0], records_page(*RECORDS_PAGE[1:]))
    source = os.path.join(here, "..", "bundle", "files", "TradePasswordPage.ui")
    for nib, page, title, component in PASSWORD_PAGES:
        write(nib, password_page(page, title, component, source))
    for nib, page, title, word in ASSETS_PAGES:
        write(nib, assets_page(page, title, word))
    row = "One row of the credit assets: the item's name left, its value right."
    write("TableCellZiChan", nib_file("TableCellZiChan", row, CELL, __file__))


if __name__ == "__main__":
    main()
