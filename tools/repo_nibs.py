#!/usr/bin/env python3
"""Writes the quote-repo nibs into bundle/files: the menu 3020 (BJHGMenu over its table, the introduction
button), the introduction 3021, the product page 3022 (the buy form BJWTAction with its date overlay, the
product grid and BJHGTiBaoJiaShenGou), the list pages 3023-3031 (a business member beside a trading grid;
the reservation 3025 with its own date overlay) and the history pages 3032/3033. The pieces are
tools/nib_writer.py's.

usage: repo_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import arrow_buttons, button, colour, field, hidden, label, page_of, string, widget  # noqa: E402

GROUND = (234, 231, 228)
TEXT = "font-size: 14px; color: #333a44;"
VALUE = "font-size: 14px; color: black;"

# page id, nib name, business class, title
LIST_PAGES = [
    (3023, "BJHGStopRenewalPage", "BJHGTingZhiXuZuo", "终止续约"),
    (3024, "BJHGEarlyRepurchasePage", "BJHGTiQianGouHui", "提前购回"),
    (3025, "BJHGReservationPage", "BJHGYuYueTiQianGouHui", "预约提前购回"),
    (3026, "BJHGReservationCancelPage", "BJHGYuYueCheXiao", "预约撤销"),
    (3027, "BJHGCancelPage", "BJHGCheDan", "撤单"),
    (3028, "BJHGDayOrdersPage", "BJHGDangRiWeiTuo", "当日委托"),
    (3029, "BJHGDayTradesPage", "BJHGDangRiChengJiao", "当日成交"),
    (3030, "BJHGCollateralPage", "BJHGChaXunZhiYaWu", "质押物查询"),
    (3031, "BJHGNotDuePage", "BJHGSearchWeiDaoQi", "未到期查询"),
]
HISTORY_PAGES = [
    (3032, "BJHGHistoryOrdersPage", "BJHGLiShiWeiTuo", "历史委托"),
    (3033, "BJHGHistoryTradesPage", "BJHGLiShiChengJiao", "历史成交"),
]
INTRODUCTION = ("报价回购是证券公司以自有资产作质押，向客户按约定的期限和收益率融入资金的业务。"
                "客户买入报价回购产品，到期后资金连同收益自动返还至资金账户；"
                "设置自动续约的产品到期后按原条件续做，直至终止日期。"
                "到期前可申请提前购回或预约提前购回，提前购回按提前终止年收益率计算收益。"
                "质押物查询列出当前产品对应的质押证券，未到期查询列出尚未到期的产品。")


def document(page_id, comment, children, title, connections=()):
    return page_of(__file__, "Page %d, %s." % (page_id, comment), page_id, title, children, GROUND, connections)


def grid(y, height, rows=20):
    return widget("TradeDataGridComponent", "grid", (0, y, 320, height),
                  hidden("_propertyReqRows", str(rows)), hidden("_propertyProtocalId", ""),
                  hidden("_propertyCellHeight", "40"),
                  props=[("autoresizingMask", "<number>18</number>"), ("backgroundColor", colour(255, 255, 255))])


def overlay(view, picker, ok, cancel):
    # The date wheel with its cancel and OK buttons, over the lower part of the page; hidden at first.
    return widget("VZView", view, (0, 107, 320, 260),
                  widget("VZDatePicker", picker, (0, 44, 320, 216),
                         props=[("backgroundColor", colour(255, 255, 255))]),
                  button(cancel, (10, 6, 90, 32), "取 消"),
                  button(ok, (220, 6, 90, 32), "确 定"),
                  props=[("backgroundColor", colour(60, 66, 78)), ("visible", "<bool>false</bool>")])


def menu_page():
    table = widget("VZTableView", "menuTableView", (0, 0, 320, 320), props=[
        ("style", "<number>1</number>"), ("rowHeight", "<double>44</double>"),
        ("autoresizingMask", "<number>18</number>"), ("backgroundColor", colour(*GROUND))])
    menu = widget("BJHGMenu", "bjhgMenu", (0, 0, 320, 367), table,
                  button("btnIntroduction", (230, 330, 80, 28), "业务说明", style="font-size: 13px;",
                         background=(53, 120, 210)),
                  props=[("autoresizingMask", "<number>18</number>")])
    return document(3020, "the quote-repo menu of the \"BuyBack\" configuration", [menu], "报价回购",
                    [("btnIntroduction", "bjhgMenu", "showIntroduction")])


def intro_page():
    text = widget("QLabel", "introduction", (12, 12, 296, 340), props=[
        ("text", string(INTRODUCTION)), ("wordWrap", "<bool>true</bool>"),
        ("alignment", "<set>Qt::AlignLeft|Qt::AlignTop</set>"), ("styleSheet", string("font-size: 15px; color: #333a44;"))])
    return document(3021, "the quote-repo introduction", [widget("BJHGIntro", "bjhgIntro", (0, 0, 0, 0)), text],
                    "业务说明")


def form():
    def caption(name, y, text, x=10, w=78):
        return label(name, (x, y, w, 26), text, TEXT)

    def value(name, y, x=88, w=70):
        return label(name, (x, y, w, 26), "", VALUE)

    children = [
        caption("codeCaption", 10, "产品代码:"),
        widget("VZTextField", "productCodeTF", (88, 8, 110, 30), props=[
            ("placeholder", string("输入代码")), ("keyboardType", "<number>4</number>"),
            ("styleSheet", string("background: white; border: 1px solid #c8ccd2; border-radius: 3px; color: black;"))]),
        label("ziDongXuZuoLabel", (210, 10, 70, 26), "自动续约", TEXT, hidden=True),
        widget("VZButton", "autoXuYueBtn", (284, 12, 22, 22), props=[("visible", "<bool>false</bool>")]),
        caption("nameCaption", 42, "产品名称:"),
        value("productNameLabel", 42, w=220),
        caption("amountCaption", 74, "买入金额:"),
        field("buyAmountTF", (88, 72, 110, 30), "金额", 8),
        caption("minimumCaption", 106, "最低金额:"),
        value("minBuyAmountLabel", 106, w=92),
        caption("quotaCaption", 106, "可用额度:", 176, 66),
        value("availEDuLabel", 106, 242, 78),
        caption("moneyCaption", 138, "可用资金:"),
        value("availJinELabel", 138, w=92),
        label("endTimeLabel", (176, 138, 66, 26), "终止日期:", TEXT, hidden=True),
        widget("VZButton", "endTimeBtn", (242, 137, 74, 28), props=[
            ("title", string("")), ("backgroundColor", colour(255, 255, 255)),
            ("styleSheet", string("font-size: 13px; color: black;")), ("visible", "<bool>false</bool>")]),
    ]
    return widget("BJWTAction", "bjwtAction", (0, 0, 320, 216), *children)


def product_page():
    children = [form(), widget("BJHGTiBaoJiaShenGou", "business", (0, 0, 0, 0)), grid(218, 122, 10)]
    children += arrow_buttons()
    children.append(overlay("pickerView", "picker", "submitBtn", "cancelBtn"))
    return document(3022, "the quote-repo buy form over the product list", children, "报价回购买入",
                    [("submitBtn", "bjwtAction", "onClickSubmit"), ("cancelBtn", "bjwtAction", "onClickCancel"),
                     ("endTimeBtn", "bjwtAction", "onClickEndTimeBtn")])


def list_page(page_id, cls, title):
    children = [widget(cls, "business", (0, 0, 0, 0)), grid(0, 337)] + arrow_buttons()
    connections = ()
    if cls == "BJHGYuYueTiQianGouHui":
        children.append(overlay("datePickView", "datePicker", "okBtn", "cancelBtn"))
        connections = [("okBtn", "business", "onClickSubmit"), ("cancelBtn", "business", "onClickCancel")]
    return document(page_id, "the quote-repo list of %s beside its grid" % cls, children, title, connections)


def history_page(page_id, cls, title):
    # The query takes its date overlay from among its own views and lays it over the page.
    business = widget(cls, "business", (0, 0, 320, 105), overlay("pickerView", "picker", "submitBtn", "cancelBtn"))
    children = [grid(105, 232), business] + arrow_buttons()
    return document(page_id, "the quote-repo history %s: a date range over its grid" % cls, children, title)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    files = {"BJHGMenuPage.ui": menu_page(), "BJHGIntroPage.ui": intro_page(), "BJHGProductPage.ui": product_page()}
    for page_id, name, cls, title in LIST_PAGES:
        files[name + ".ui"] = list_page(page_id, cls, title)
    for page_id, name, cls, title in HISTORY_PAGES:
        files[name + ".ui"] = history_page(page_id, cls, title)
    for name, text in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
