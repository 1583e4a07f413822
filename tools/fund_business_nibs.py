#!/usr/bin/env python3
"""Writes the money-fund and listed-fund pages' nibs of bundle/files: the two business menus, the
money-fund list (the money-fund grid under the fund search bar), the pages of the order forms, and the
listed-fund redemption and conversion pages with the holdings component beside a trading grid.

usage: tools/fund_business_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fund_nibs import form_table, search_bar, text_field, text_label, value_rows  # noqa: E402
from nib_writer import arrows, box, hidden_labels, holder, output_folder, page_nib, write_nib  # noqa: E402

# The money-fund grid's columns: code (the fixed column), name, net value, 7-day yield, minimum, status,
# type, company.
MONEY_FUND_IDS = "2606,2607,36680,36679,36678,36681,36682,2623"
# The redemption side: code, name, shares held, net value, status, company.
MONEY_FUND_REDEEM_IDS = "2606,2607,36620,36680,36681,2623"

def menu_page(page, title, cls):
    body = (f'   <widget class="{cls}" name="menu">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>367</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>18</number></property>\n'
            '   </widget>\n')
    comment = f"Page {page}, {title}: the business menu ({cls} builds its grouped list itself)."
    return page_nib(__file__, comment, page, title, body, (235, 231, 228))


def money_grid(top, height, ids):
    return box("HBJJDataGridComponent", "dataGrid", (0, top, 320, height),
               hidden_labels([("_propertyReqRows", "20"), ("_propertyDataId", ids), ("_propertyCellHeight", "30"),
                              ("_propertyCellWidth", "80")]),
               props=[("autoresizingMask", "<number>18</number>")])


def holdings_grid(top, height):
    return box("TradeDataGridComponent", "dataGrid", (0, top, 320, height),
               hidden_labels([("_propertyReqRows", "20"), ("_propertyCellHeight", "30")]),
               props=[("autoresizingMask", "<number>18</number>")]) + holder("LOFGrid", "holdings")


def money_list_page():
    body = search_bar() + money_grid(44, 293, MONEY_FUND_IDS) + arrows()
    comment = "Page 3012, 货币基金列表: the fund search bar over the money-fund grid (grid type 0)."
    return page_nib(__file__, comment, 3012, "货币基金列表", body)


def form(cls, height, rows, fields, values, values_top):
    """A form of the fund order-form family: its backdrop rows, each field with its caption, the fund's
    values below; the form builds its submit button itself."""
    body = (f'   <widget class="{cls}" name="fundForm">\n'
            f'    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>{height}</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n'
            + form_table(36 * rows))
    for i, (caption, name, placeholder, width) in enumerate(fields):
        y = 4 + 36 * i
        body += text_label(name + "Caption", (10, y, 80, 28), caption)
        body += text_field(name, (100, y, width, 28), placeholder)
    return body + value_rows(values, values_top) + '   </widget>\n'


def money_purchase_page():
    body = form("HBJJPurchase", 367, 2,
                [("基金代码", "_fundCodeTF", "请输入基金代码", 210), ("申购金额", "_purchaseSumTF", "请输入申购金额", 210)],
                [[("基金名称", "_fundName")], [("基金类型", "_fundType"), ("基金状态", "_fundStatus")],
                 [("基金净值", "_fundNetValue"), ("最低申购", "_minPurchaseSum")], [("可用资金", "_usableMoney")]], 84)
    comment = "Page 3011, 货币基金申购: the money-fund purchase form HBJJPurchase."
    return page_nib(__file__, comment, 3011, "货币基金申购", body)


def money_redeem_page():
    body = form("HBJJRedeem", 185, 2,
                [("基金代码", "_fundCodeTF", "请输入基金代码", 210), ("赎回份额", "_purchaseSumTF", "请输入赎回份额", 210)],
                [[("基金名称", "_fundName")], [("基金净值", "_fundNetValue"), ("可用份额", "_usableMoney")],
                 [("基金类型", "_fundType"), ("基金状态", "_fundStatus")]], 70)
    body += money_grid(185, 182, MONEY_FUND_REDEEM_IDS)
    comment = ("Page 3013, 货币基金赎回: the money-fund redemption form HBJJRedeem over the money-fund grid "
               "(grid type 1), whose tapped row fills the form.")
    return page_nib(__file__, comment, 3013, "货币基金赎回", body)


def lof_order_page(page, nib_title, cls, word):
    body = form(cls, 367, 2,
                [("基金代码", "_fundCodeTF", "请输入基金代码", 210),
                 (word + "金额", "_subscriptionSumTF", "请输入" + word + "金额", 210)],
                [[("基金名称", "_fundName")], [("可用资金", "_usableMoney")]], 84)
    comment = f"Page {page}, {nib_title}: the listed-fund form {cls}."
    return page_nib(__file__, comment, page, nib_title, body)


def lof_redeem_page():
    body = form("LOFRedeem", 165, 2,
                [("基金代码", "_fundCodeTF", "请输入基金代码", 210), ("赎回份额", "_subscriptionSumTF", "请输入赎回份额", 210)],
                [[("基金名称", "_fundName")], [("可用份额", "_usableMoney")]], 74)
    body += holdings_grid(165, 202)
    comment = ("Page 3017, 场内基金赎回: the listed-fund redemption form LOFRedeem over the holdings (LOFGrid "
               "beside a trading grid), whose tapped row fills the form.")
    return page_nib(__file__, comment, 3017, "场内基金赎回", body)


def lof_transform_page():
    body = ('   <widget class="LOFTransform" name="fundForm">\n'
            '    <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>200</height></rect></property>\n'
            '    <property name="autoresizingMask"><number>2</number></property>\n'
            + form_table(108))
    for i, (caption, field, placeholder, name) in enumerate([("转出代码", "_fundCodeOutTF", "转出基金", "_fundOutName"),
                                                             ("转入代码", "_fundCodeInTF", "转入基金", "_fundInName")]):
        y = 4 + 36 * i
        body += text_label(field + "Caption", (10, y, 80, 28), caption)
        body += text_field(field, (100, y, 90, 28), placeholder)
        body += text_label(name, (196, y, 120, 28), "", "font-size: 13px; color: black;")
    body += text_label("sharesCaption", (10, 76, 80, 28), "转换份额")
    body += text_field("_subscriptionSumTF", (100, 76, 210, 28), "请输入转换份额")
    body += value_rows([[("可用份额", "_usableMoney")]], 120) + '   </widget>\n'
    body += holdings_grid(200, 167)
    comment = ("Page 3018, 场内基金转换: the listed-fund conversion form LOFTransform over the holdings (LOFGrid "
               "beside a trading grid), whose tapped row fills the out side.")
    return page_nib(__file__, comment, 3018, "场内基金转换", body)


def main():
    out = output_folder(sys.argv, __file__)
    pages = {
        "MoneyFundMenuPage": menu_page(3010, "货币基金", "HBJJMenu"),
        "MoneyFundListPage": money_list_page(),
        "LOFMenuPage": menu_page(3014, "场内基金", "LOFMenu"),
    }
    pages.update({
        "MoneyFundPurchasePage": money_purchase_page(),
        "MoneyFundRedeemPage": money_redeem_page(),
        "LOFSubscriptionPage": lof_order_page(3015, "场内基金认购", "LOFSubscription", "认购"),
        "LOFPurchasePage": lof_order_page(3016, "场内基金申购", "LOFPurchase", "申购"),
        "LOFRedeemPage": lof_redeem_page(),
        "LOFTransformPage": lof_transform_page(),
    })
    for nib, text in pages.items():
        write_nib(out, nib, text)


if __name__ == "__main__":
    main()
