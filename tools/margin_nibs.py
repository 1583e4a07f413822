#!/usr/bin/env python3
"""Writes the margin pages' nibs of bundle/files: the margin grid pages (RZRQDataGridComponent with its
hidden setting labels and the arrows under it) and the margin list pages (RZRQTable, one list type each).

usage: tools/margin_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import (arrows, box, hidden_labels, holder, list_table, number, output_folder,  # noqa: E402
                        page_nib, render, search_list, write_nib)

# The margin pages' ground.
GROUND = (234, 231, 228)

# nib name, page id, title, request id
GRID_PAGES = [
    ("MarginFinancingTargetsPage", 2652, "融资标的", 1986),
    ("MarginLendingTargetsPage", 2656, "融券标的", 2011),
    # The lists the order forms' 查询 opens; a tapped row opens the form with its code.
    ("MarginRepayListPage", 2654, "融资负债", 1975),
    ("CreditAssetPage", 2663, "信用资产", 2010),
    ("MarginReturnListPage", 2665, "融券负债", 1978),
    # The debts and contracts the margin menu lists; a tapped row opens the repayment or the short sale.
    ("MarginDebtPage", 2661, "融资合约", 1975),
    ("MarginContractsPage", 2666, "融券合约", 1978),
    ("MarginFinancingDetailPage", 2676, "融资明细", 1975),
    ("MarginLendingDetailPage", 2677, "融券明细", 1978),
]
# Grid pages with the code entry bar (RZRQSearch) above the grid.
SEARCH_PAGES = {2656}

SEARCH_BAR = """   <widget class="RZRQSearch" name="searchBar">
    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>36</height></rect></property>
    <property name="backgroundColor"><color><red>244</red><green>245</green><blue>247</blue></color></property>
    <widget class="VZTextField" name="searchTextField">
     <property name="geometry"><rect><x>8</x><y>4</y><width>180</width><height>28</height></rect></property>
     <property name="placeholder"><string>输入证券代码</string></property>
     <property name="keyboardType"><number>4</number></property>
     <property name="styleSheet"><string>background: white; border: 1px solid #c8ccd2; border-radius: 3px; color: black;</string></property>
    </widget>
   </widget>
""" + render(search_list("RZRQSearchStockBuy", (8, 32, 180, 196)), 3, 1)

# The grid pages with a component beside the grid: nib name, page id, title, request id, component.
HOLDER_PAGES = [
    ("MarginTrustCancelPage", 2655, "委托撤单", 2012, "TrustCancel"),
    ("MarginCollateralCancelPage", 2670, "担保品划转撤单", 1963, "CollateralCancel"),
    # The page ids choose the grid's request: the day orders whole, the day trades and the credit
    # account's securities a page at a time.
    ("MarginDayTrustPage", 2660, "当日委托", 2015, "DayTrust"),
    ("MarginDayTradePage", 2686, "当日成交", 2014, "DayTrade"),
    ("MarginCreditStockPage", 2689, "信用证券", 2010, "CreditStock"),
]

# The collateral transfer pages: the form over the grid that lists what may move. nib name, page id,
# title, request id, component.
COLLATERAL_PAGES = [
    ("MarginCollateralInPage", 2673, "担保品转入", 20110, "CollateralIn"),
    ("MarginCollateralOutPage", 2675, "担保品转出", 2010, "CollateralOut"),
]

# The direct repayment pages: nib name, page id, title, component, request id of the grid (None: none).
REPAY_PAGES = [
    ("MarginDirectRepayPage", 2678, "直接还款", "DirectRepay", None),
    ("MarginDirectReturnPage", 2680, "直接还券", "DirectPay", 1978),
]

# nib name, page id, title, list type name
LIST_PAGES = [
    ("MarginLendingSellListPage", 2667, "融券卖出", "rongquanmaichu"),
    ("MarginCancelListPage", 2668, "撤单", "weituochedan"),
    ("MarginDayTradesPage", 2669, "当日成交", "dangrichengjiao"),
]


def margin_grid(top, request_id, cell_height):
    """The margin grid from top down to the arrows, with its hidden settings (20 rows a page), and the arrows
    under it that show whether more columns lie left or right."""
    labels = hidden_labels([("_propertyReqRows", "20"), ("_propertyProtocalId", str(request_id)),
                            ("_propertyCellHeight", str(cell_height)), ("_propertyDataId", "2102")])
    return box("RZRQDataGridComponent", "grid", (0, top, 320, 337 - top), labels,
               props=[("autoresizingMask", number(18)), ("tag", number(request_id))]) + arrows()


def grid_page(page, title, request_id, component=None):
    top = 36 if page in SEARCH_PAGES else 0
    body = margin_grid(top, request_id, 40)
    if component:
        body += holder(component)
    if page in SEARCH_PAGES:
        # The bar's list lies over the grid: it comes after it.
        body += SEARCH_BAR
    comment = (f"Page {page}, {title}: the margin grid (request id {request_id}, 20 rows a page) and the arrows "
               "that show whether more columns lie left or right"
               + (f"; {component} beside it." if component else ".")
               + (" The code entry bar above it filters the grid by code." if page in SEARCH_PAGES else ""))
    return page_nib(__file__, comment, page, title, body, GROUND)


def label(name, text, x, y, w, h, indent=4, style="color: #333333; font-size: 14px;"):
    pad = " " * indent
    return (f'{pad}<widget class="QLabel" name="{name}">\n'
            f'{pad} <property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect></property>\n'
            f'{pad} <property name="text"><string>{text}</string></property>\n'
            f'{pad} <property name="styleSheet"><string>{style}</string></property>\n'
            f'{pad}</widget>\n')


def field(name, x, y, w, h, placeholder, indent=4):
    pad = " " * indent
    return (f'{pad}<widget class="VZTextField" name="{name}">\n'
            f'{pad} <property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect></property>\n'
            f'{pad} <property name="keyboardType"><number>4</number></property>\n'
            f'{pad} <property name="placeholder"><string>{placeholder}</string></property>\n'
            f'{pad} <property name="styleSheet"><string>background: white; border: 1px solid #b8b2ab; font-size: 14px; color: #222222;</string></property>\n'
            f'{pad}</widget>\n')


def collateral_page(page, title, request_id, component):
    value = "color: #1a4f9c; font-size: 14px;"
    form = (f'   <widget class="{component}" name="form">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>180</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n'
            + label("codeCaption", "证券代码", 10, 8, 70, 30)
            + field("_stockCode", 80, 8, 100, 30, "代码")
            + label("_stockName", "", 190, 8, 120, 30, style=value)
            + label("amountCaption", "划转数量", 10, 44, 70, 30)
            + field("_transAmount", 80, 44, 100, 30, "数量")
            + label("amount", "", 190, 44, 120, 30, style=value)
            + label("userInfo", "", 10, 78, 300, 20, style="color: #666666; font-size: 12px;")
            + label("seatCaption", "席位", 10, 100, 40, 30)
            + field("_normalSeat", 50, 100, 100, 30, "可不填")
            + label("accountCaption", "股东帐号", 158, 100, 62, 30)
            + field("_normalAccount", 220, 100, 90, 30, "可不填") +
            '   </widget>\n')
    body = form + margin_grid(180, request_id, 30)
    comment = (f"Page {page}, {title}: {component}'s form (code, quantity, seat and account; its button made in "
               f"code) over the margin grid (request id {request_id}) whose tapped row fills it.")
    return page_nib(__file__, comment, page, title, body, GROUND)


def owed_button(x, y, w, h):
    return ('    <widget class="VZButton" name="b_amountOwnTtl">\n'
            f'     <property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect></property>\n'
            '     <property name="styleSheet"><string>color: #1a4f9c; font-size: 14px;</string></property>\n'
            # Left and centred upright (Qt::AlignLeft | Qt::AlignVCenter), under the labels' values.
            '     <property name="titleAlignment"><number>129</number></property>\n'
            '    </widget>\n')


def repay_page(page, title, component, request_id):
    value = "color: #1a4f9c; font-size: 14px;"
    if component == "DirectRepay":
        rows = (label("balanceCaption", "可用资金", 10, 8, 80, 28) + label("l_availBalance", "", 95, 8, 215, 28, style=value)
                + label("debtCaption", "融资负债", 10, 38, 80, 28) + label("l_debtAmountTtl", "", 95, 38, 215, 28, style=value)
                + label("interestCaption", "负债利息", 10, 68, 80, 28)
                + label("l_debetInterestTtl", "", 95, 68, 215, 28, style=value)
                + label("owedCaption", "应还总额", 10, 98, 80, 28) + owed_button(95, 98, 215, 28)
                + label("amountCaption", "还款金额", 10, 128, 80, 30) + field("t_payAmount", 95, 128, 150, 30, "金额"))
    else:
        rows = (label("codeCaption", "证券代码", 10, 8, 80, 30) + field("t_stockCode", 95, 8, 100, 30, "代码")
                + label("l_stockName", "", 200, 8, 110, 30, style=value)
                + label("debtCaption", "负债数量", 10, 44, 80, 28) + label("l_debtAmount", "", 95, 44, 215, 28, style=value)
                + label("availCaption", "可用数量", 10, 74, 80, 28) + label("l_availAmount", "", 95, 74, 215, 28, style=value)
                + label("amountCaption", "还券数量", 10, 106, 80, 30) + field("t_payAmount", 95, 106, 150, 30, "数量"))
    height = 210
    body = (f'   <widget class="{component}" name="form">\n'
            f'    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>{height}</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n' + rows + '   </widget>\n')
    if request_id:
        body += margin_grid(height, request_id, 30)
    what = f" over the margin grid (request id {request_id}) whose tapped row picks the code" if request_id else ""
    comment = f"Page {page}, {title}: {component}'s form (its button made in code){what}."
    return page_nib(__file__, comment, page, title, body, GROUND)


def list_page(page, title, type_name):
    body = list_table("RZRQTable", "marginTable", ("tableType", "tabletype=" + type_name))
    comment = f"Page {page}, {title}: the margin list table of type \"{type_name}\"."
    return page_nib(__file__, comment, page, title, body, GROUND)


def main():
    out = output_folder(sys.argv, __file__)
    for nib, page, title, request_id in GRID_PAGES:
        write_nib(out, nib, grid_page(page, title, request_id))
    for nib, page, title, request_id, component in HOLDER_PAGES:
        write_nib(out, nib, grid_page(page, title, request_id, component))
    for nib, page, title, request_id, component in COLLATERAL_PAGES:
        write_nib(out, nib, collateral_page(page, title, request_id, component))
    for nib, page, title, component, request_id in REPAY_PAGES:
        write_nib(out, nib, repay_page(page, title, component, request_id))
    for nib, page, title, type_name in LIST_PAGES:
        write_nib(out, nib, list_page(page, title, type_name))


if __name__ == "__main__":
    main()
