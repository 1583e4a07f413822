#!/usr/bin/env python3
"""Writes the multi-bank grid pages' nibs of bundle/files: the account funds page (the multi-bank grid
alone) and the three histories by date range (the history form over the grid, and the choice panel
with the date wheel, the account wheel and OK and Cancel).

usage: tools/dyh_grid_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import hidden_label, hidden_labels, output_folder, page_nib, write_nib  # noqa: E402

# nib name, page id, title, request id, "histype=" value (None: no form)
PAGES = [
    ("MutiBankFundsSumPage", 2905, "帐户资金汇总", 20013, None),
    ("MutiBankTransferHistoryPage", 2906, "银证转帐流水", 20015, "yzzz"),
    ("MutiBankInnerHistoryPage", 2907, "内部划转流水", 20017, "nbhz"),
    ("MutiBankFlowHistoryPage", 2908, "资金流水", 20019, "zjls"),
]

FORM_HEIGHT = 88

def rect(x, y, w, h):
    return f'<property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect></property>'


def button(name, geometry, indent, title="", image="", font=14, mask=None, white=False):
    pad = " " * indent
    out = f'{pad}<widget class="VZButton" name="{name}">\n{pad} {rect(*geometry)}\n'
    if white:
        out += f'{pad} <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
    if mask is not None:
        out += f'{pad} <property name="autoresizingMask"><number>{mask}</number></property>\n'
    if title:
        out += f'{pad} <property name="title"><string>{title}</string></property>\n'
    if image:
        out += f'{pad} <property name="image"><string>{image}</string></property>\n'
    out += f'{pad} <property name="styleSheet"><string>font-size: {font}px;</string></property>\n'
    return out + f'{pad}</widget>\n'


def plain_label(text, geometry, indent):
    pad = " " * indent
    return (f'{pad}<widget class="QLabel" name="label{geometry[0]}x{geometry[1]}">\n'
            f'{pad} {rect(*geometry)}\n'
            f'{pad} <property name="text"><string>{text}</string></property>\n'
            f'{pad} <property name="styleSheet"><string>color: black; font-size: 14px;</string></property>\n'
            f'{pad}</widget>\n')


def form(history):
    # The dates side by side, the account and the search under them.
    return ('   <widget class="DYHHistory" name="historyForm">\n'
            f'    {rect(0, 0, 320, FORM_HEIGHT)}\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n'
            + hidden_label("historyType", "histype=" + history, 4)
            + plain_label("日期", (8, 8, 40, 32), 4)
            + button("_startTimeLabel", (48, 8, 116, 32), 4, white=True)
            + plain_label("至", (168, 8, 20, 32), 4)
            + button("_endTimeLabel", (188, 8, 124, 32), 4, white=True)
            + plain_label("账户", (8, 48, 40, 32), 4)
            + button("_accbtn", (48, 48, 164, 32), 4, font=13, white=True)
            + button("_confbtn", (220, 48, 92, 32), 4, title="查询")
            + '   </widget>\n')


def panel():
    # Above everything, hidden until a date or the account is chosen.
    return ('   <widget class="VZView" name="_dpView">\n'
            f'    {rect(0, 107, 320, 260)}\n'
            '    <property name="autoresizingMask"><number>10</number></property>\n'
            '    <property name="backgroundColor"><color><red>60</red><green>66</green><blue>78</blue></color></property>\n'
            '    <widget class="VZDatePicker" name="_pickerDate">\n'
            f'     {rect(0, 44, 320, 216)}\n'
            '     <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
            '    </widget>\n'
            '    <widget class="VZPickerView" name="_picker">\n'
            f'     {rect(0, 44, 320, 216)}\n'
            '     <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
            '    </widget>\n'
            + button("_btncancel", (10, 6, 90, 32), 4, title="取消", font=13)
            + button("_btnok", (220, 6, 90, 32), 4, title="确定", font=13)
            + '   </widget>\n')


def grid(top, request_id):
    # The grid reads its labels; the arrows under it hint at columns out of sight.
    return ('   <widget class="DYHDataGridComponent" name="_tableDYH">\n'
            f'    {rect(0, top, 320, 337 - top)}\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            + hidden_labels([("_propertyProtocalId", str(request_id)), ("_propertyReqRows", "20"),
                             ("_propertyDataId", "2908"), ("_propertyCellHeight", "40"), ("_propertyCellWidth", "80")])
            + '   </widget>\n'
            + button("_btnLeftArrow", (20, 346, 8, 11), 3, image="wt_arrow_left.png", mask=8)
            + button("_btnRightArrow", (292, 346, 8, 11), 3, image="wt_arrow_right.png", mask=9))


def page(nib, page_id, title, request_id, history):
    if history is None:
        comment = f"Page {page_id}, {title}: the multi-bank grid of request {request_id} with its labels and arrows."
        body = grid(0, request_id)
    else:
        comment = (f"Page {page_id}, {title}: the history form \"histype={history}\" over the multi-bank grid of "
                   f"request {request_id}, and the hidden choice panel with both wheels.")
        body = form(history) + grid(FORM_HEIGHT, request_id) + panel()
    return page_nib(__file__, comment, page_id, title, body)


def main():
    out = output_folder(sys.argv, __file__)
    for nib, page_id, title, request_id, history in PAGES:
        write_nib(out, nib, page(nib, page_id, title, request_id, history))


if __name__ == "__main__":
    main()
