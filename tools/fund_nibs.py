#!/usr/bin/env python3
"""Writes the open-end fund pages' nibs of bundle/files: the fund list table pages (KFSJJTable, one table
type each) and the fund grid pages (the grid's hidden labels, with the FundSearch bar over the fund lists).

usage: tools/fund_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import (arrows, box, date_query, hidden_labels, holder, list_table, output_folder,  # noqa: E402
                        page_nib, write_nib)

# nib name, page id, title, table type name
LIST_PAGES = [
    ("FundRedeemListPage", 2615, "可赎回基金", "jijinshuhui"),
    ("FundCancelListPage", 2601, "可撤基金委托", "jjinchedan"),
    ("FundSharesListPage", 2620, "基金份额", "jjinchicang"),
    ("FundDayOrdersPage", 2633, "当日委托", "dangriweituo"),
    ("FundMonthTradesPage", 2603, "本月基金成交", "lishichengjiao"),
    ("FundNotDuePage", 2642, "未到期查询", "chauxnweidaoqi"),
]

# nib name, page id, title, request id, with the search bar
GRID_PAGES = [
    ("FundRedeemPage", 2635, "基金赎回", 2027, "redeem"),
    ("FundCancelPage", 2637, "基金撤单", 2031, False),
    ("FundHoldingsPage", 2638, "基金持仓", 2027, False),
    ("FundOrderQueryPage", 2639, "委托查询", 2032, False),
    ("FundHistoryPage", 2640, "历史成交", 2033, False),
    ("FundSubscribeListPage", 2645, "认购基金列表", 2027, True),
    ("FundPurchaseListPage", 2646, "申购基金列表", 2027, True),
    ("FundListPage", 2647, "基金列表", 2027, True),
    ("FundQueryPage", 2648, "基金查询", 2009, False),
    ("FundHistoryQueryPage", 2649, "明细查询", 20117, False),
]

# The date-range query components over the grid (tools/margin_query_nibs.py has their margin pages).
QUERY_MEMBERS = {2640: "HistoryTrade", 2649: "DetailSearch"}
QUERY_HEIGHT = 105
# The component a grid page holds beside its grid, by page id.
BESIDE_GRID = {2637: "FundCancellation"}
# The list pages whose tapped row fills the redemption form over the list, and the component a list page
# holds beside its list, by page id.
REDEEM_OVER_LIST = {2615}
BESIDE_LIST = {2601: "FundCancellation"}

def text_label(name, geometry, text="", style="font-size: 13px; color: #333a44;", indent=4, align=None):
    x, y, w, h = geometry
    pad = " " * indent
    out = (f'{pad}<widget class="QLabel" name="{name}">\n'
           f'{pad} <property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect></property>\n'
           f'{pad} <property name="text"><string>{text}</string></property>\n'
           f'{pad} <property name="styleSheet"><string>{style}</string></property>\n')
    if align:
        out += f'{pad} <property name="alignment"><set>{align}</set></property>\n'
    return out + f'{pad}</widget>\n'


def text_field(name, geometry, placeholder, indent=4):
    x, y, w, h = geometry
    pad = " " * indent
    return (f'{pad}<widget class="VZTextField" name="{name}">\n'
            f'{pad} <property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect></property>\n'
            f'{pad} <property name="placeholder"><string>{placeholder}</string></property>\n'
            f'{pad} <property name="keyboardType"><number>4</number></property>\n'
            f'{pad} <property name="styleSheet"><string>background: white; border: 1px solid #c8ccd2; border-radius: 3px; color: black;</string></property>\n'
            f'{pad}</widget>\n')


def form_table(height, indent=4):
    pad = " " * indent
    return (f'{pad}<widget class="VZTableView" name="_tableView">\n'
            f'{pad} <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>{height}</height></rect></property>\n'
            f'{pad} <property name="rowHeight"><double>36</double></property>\n'
            f'{pad} <property name="scrollEnabled"><bool>false</bool></property>\n'
            f'{pad} <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
            f'{pad}</widget>\n')


def value_rows(rows, top):
    """Caption and value label pairs, two to a row of 24 points; a pair alone in its row is full width."""
    out = ""
    for i, row in enumerate(rows):
        y = top + 24 * i
        for j, (caption, name) in enumerate(row):
            x = 10 + 155 * j
            width = 230 if len(row) == 1 else 85
            out += text_label(name + "Caption", (x, y, 66, 22), caption + ":", "font-size: 13px; color: #6b7380;")
            out += text_label(name, (x + 66, y, width, 22), "", "font-size: 13px; color: black;")
    return out


def order_form(cls, sum_field, min_label, word):
    """The order form of the subscription and purchase pages: code and amount over the table's input rows,
    the charge-type row under them, the fund's values below; the form builds its submit button at y 220."""
    body = (f'   <widget class="{cls}" name="fundForm">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            + form_table(108)
            + text_label("codeCaption", (10, 4, 80, 28), "基金代码")
            + text_field("_fundCodeTF", (100, 4, 210, 28), "请输入基金代码")
            + text_label("sumCaption", (10, 40, 80, 28), word + "金额")
            + text_field(sum_field, (100, 40, 210, 28), "请输入" + word + "金额")
            + value_rows([[("基金名称", "_fundName")], [("基金类型", "_fundType"), ("基金状态", "_fundStatus")],
                          [("基金净值", "_fundNetValue"), ("最低金额", min_label)], [("可用资金", "_usableMoney")]], 116)
            + '   </widget>\n')
    return body


def redeem_form():
    """The redemption form over the holdings grid: the fund row, the units over the second row, the fund's
    values, the deferral box; the form builds its submit button at y 165."""
    return ('   <widget class="FundRedeem" name="fundForm">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>206</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n'
            + form_table(72)
            + text_label("fundCaption", (10, 4, 80, 28), "赎回基金")
            + text_label("sumCaption", (10, 40, 80, 28), "赎回份额")
            + text_field("_redeemSumTF", (100, 40, 210, 28), "请输入赎回份额")
            + value_rows([[("基金代码", "_fundCode"), ("基金净值", "_fundNetValue")],
                          [("可用份额", "_usableMoney"), ("基金状态", "_fundStatus")]], 76)
            + '    <widget class="VZButton" name="_delayBtn">\n'
            '     <property name="geometry"><rect><x>10</x><y>131</y><width>22</width><height>22</height></rect></property>\n'
            '    </widget>\n'
            + text_label("delayCaption", (38, 128, 120, 28), "延迟赎回")
            + '   </widget>\n')


# nib name, page id, title, form class, amount field, minimum label, business word
ORDER_PAGES = [
    ("FundSubscribePage", 2632, "基金认购", "FundSubscription", "_subscriptionSumTF", "_minSubscriptionSum", "认购"),
    ("FundPurchasePage", 2634, "基金申购", "FundPurchase", "_purchaseSumTF", "_minPurchaseSum", "申购"),
]


def order_page(nib, page, title, cls, sum_field, min_label, word):
    comment = f"Page {page}, {title}: the fund order form {cls}."
    return page_nib(__file__, comment, page, title, order_form(cls, sum_field, min_label, word))


def caption_row(name, y, caption, field=None, placeholder=""):
    out = text_label(name + "Caption", (10, y + 4, 80, 28), caption)
    if field:
        out += text_field(field, (100, y + 4, 210, 28), placeholder)
    return out


def named_table(name, y):
    return form_table(72).replace('name="_tableView"', f'name="{name}"').replace(
        "<y>0</y><width>320</width><height>72</height>", f"<y>{y}</y><width>320</width><height>72</height>")


def transform_page():
    """Page 2636: the conversion form with its three tables (transfer-out, transfer-in, shares and charge),
    the two code fields and the shares field over their second rows, the value labels and the deferral box;
    the form builds its submit button at y 305."""
    body = ('   <widget class="FundTransform" name="fundForm">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            + named_table("leftTable", 0) + caption_row("out", 0, "转出基金")
            + caption_row("outCode", 36, "转出代码", "transOutTF", "请输入转出基金代码")
            + value_rows([[("转出净值", "transOutNetValue"), ("可转份额", "transableMoney")]], 74)
            + named_table("rightTable", 98) + caption_row("in", 98, "转入基金")
            + caption_row("inCode", 134, "转入代码", "transInTF", "请输入转入基金代码")
            + value_rows([[("转入净值", "transInNetValue"), ("巨额赎回", "largeTransOpt")]], 172)
            + named_table("bottomTable", 196) + caption_row("shares", 196, "转换份额", "transMoneyTF", "请输入转换份额")
            + '    <widget class="VZButton" name="delayBtn">\n'
            '     <property name="geometry"><rect><x>10</x><y>275</y><width>22</width><height>22</height></rect></property>\n'
            '    </widget>\n'
            + text_label("delayCaption", (38, 272, 120, 28), "延迟转换")
            + '   </widget>\n')
    comment = "Page 2636, 基金转换: the fund conversion form FundTransform."
    return page_nib(__file__, comment, 2636, "基金转换", body)


def web_page(page, title, cls):
    """The risk pages: the component over the whole page; it lays its web view over itself."""
    body = (f'   <widget class="{cls}" name="riskPage">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            '   </widget>\n')
    comment = f"Page {page}, {title}: the risk web page {cls}."
    return page_nib(__file__, comment, page, title, body)


def dividend_page():
    """Page 2641: the dividend form over the fund list table of type 5 (held funds with their mode); the
    form builds its submit button at y 124."""
    body = ('   <widget class="FundShare" name="fundForm">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>166</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n'
            + form_table(72)
            + value_rows([[("基金代码", "fundCode")], [("当前设置", "shareSetting")]], 74)
            + '   </widget>\n'
            + fund_table("fenhongshezhi", 166, 201))
    comment = "Page 2641, 分红设置: the dividend form FundShare over the fund list table of type \"fenhongshezhi\"."
    return page_nib(__file__, comment, 2641, "分红设置", body)


def fund_table(type_name, y=0, height=367):
    return list_table("KFSJJTable", "fundTable", ("tableType", "tabletype=" + type_name), y, height)


def list_page(page, title, type_name):
    # A tapped row's notification goes to the form over the list or the component beside it.
    if page in REDEEM_OVER_LIST:
        body = redeem_form() + fund_table(type_name, 206, 161)
        what = "the redemption form FundRedeem over "
    else:
        body = fund_table(type_name)
        what = ""
    beside = BESIDE_LIST.get(page)
    if beside:
        body += holder(beside)
        what = f"{beside} beside "
    comment = f"Page {page}, {title}: {what}the fund list table of type \"{type_name}\"."
    return page_nib(__file__, comment, page, title, body)


def search_bar():
    """The fund search bar over the fund lists."""
    return ('   <widget class="FundSearch" name="fundSearch">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>44</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n'
            '    <widget class="VZSearchBar" name="searchBar">\n'
            '     <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>44</height></rect></property>\n'
            '     <property name="autoresizingMask"><number>2</number></property>\n'
            '     <property name="placeholder"><string>请输入基金代码</string></property>\n'
            '    </widget>\n'
            '   </widget>\n')


def grid_page(page, title, request_id, search):
    top = 44 if search is True else (QUERY_HEIGHT if page in QUERY_MEMBERS else 0)
    body = ""
    if search == "redeem":
        top = 206
        body += redeem_form()
    if search is True:
        body += search_bar()
    # The fund data grid reads its labels; the arrows under it hint at columns out of sight.
    body += box("WTDataGridComponent", "dataGrid", (0, top, 320, 337 - top),
                hidden_labels([("_propertyProtocalId", str(request_id)), ("_propertyReqRows", "20"),
                               ("_propertyCellHeight", "30"), ("_propertyCellWidth", "80")]),
                props=[("autoresizingMask", "<number>18</number>")]) + arrows()
    if page in QUERY_MEMBERS:
        body += date_query(QUERY_MEMBERS[page], QUERY_HEIGHT)
    beside = BESIDE_GRID.get(page)
    if beside:
        body += holder(beside)
    what = {True: "with the fund search bar over ", "redeem": "with the redemption form FundRedeem over "}.get(search, "")
    if page in QUERY_MEMBERS:
        what = f"the date-range query {QUERY_MEMBERS[page]} with its date picker panel over "
    comment = f"Page {page}, {title}: {what}the fund data grid with its labels (request id, 20 rows, heights) and arrows."
    return page_nib(__file__, comment, page, title, body)


def main():
    out = output_folder(sys.argv, __file__)
    for nib, page, title, type_name in LIST_PAGES:
        write_nib(out, nib, list_page(page, title, type_name))
    for nib, text in (("FundTransformPage", transform_page()), ("FundDividendPage", dividend_page()),
                      ("FundRiskLevelPage", web_page(2643, "风险等级", "WebFXCX")),
                      ("FundRiskAskPage", web_page(2644, "风险测评", "WebFXCP"))):
        write_nib(out, nib, text)
    for nib, page, *rest in ORDER_PAGES:
        write_nib(out, nib, order_page(nib, page, *rest))
    for nib, page, title, request_id, search in GRID_PAGES:
        write_nib(out, nib, grid_page(page, title, request_id, search))


if __name__ == "__main__":
    main()
