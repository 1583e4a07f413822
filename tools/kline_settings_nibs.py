#!/usr/bin/env python3
"""Writes the indicator settings nibs into bundle/files: the my-indicators page (6000 MyIndicatorsPage),
the add-indicator page (6001 AddIndicatorPage), the parameter pages 6002 to 6012 and 6014 (a scroll view
holding the page's component, a rounded background with tag 2 and an explanatory label under it), the
moving-average pages 6010 and 6011 with their add table, and the description page 6013 (title, text and
a rounded background with tag 1). Each page has its title and bar buttons on its navigation item.

usage: kline_settings_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import flat_widget as widget, nib_file, prop, string  # noqa: E402

BEIGE = "<color><red>235</red><green>231</green><blue>228</blue></color>"
WHITE = "<color><red>255</red><green>255</green><blue>255</blue></color>"
NOTE_STYLE = "font-size: 13px; color: #5a5f6b; background: transparent;"


def item(cls, name, *children, props=()):
    out = ['<widget class="%s" name="%s">' % (cls, name)]
    out += [prop(k, v) for k, v in props]
    out += list(children)
    out.append("</widget>")
    return "\n".join(out)


def label(name, geometry, text, style, hidden=False):
    props = [("text", string(text)), ("styleSheet", string(style)), ("wordWrap", "<bool>true</bool>")]
    if hidden:
        props.append(("visible", "<bool>false</bool>"))
    return widget("QLabel", name, geometry, props=props)


def table(name, geometry, background=BEIGE, grows=False):
    props = [("rowHeight", "<double>44</double>"), ("backgroundColor", background)]
    if grows:
        props.append(("autoresizingMask", "<number>18</number>"))
    return widget("VZTableView", name, geometry, props=props)


def bar_button(name, title):
    return item("VZBarButtonItem", name, props=[("title", string(title))])


def title_item(title, *buttons):
    return item("VZNavigationItem", "_titleItem", *buttons, props=[("title", string(title))])


def page_view(page_id, *children):
    return widget("PageView", "page", (0, 0, 320, 367), *children,
                  props=[("tag", "<number>%d</number>" % page_id), ("autoresizingMask", "<number>18</number>"),
                         ("backgroundColor", BEIGE)])


def scroll(*children):
    return widget("VZScrollView", "scroll", (0, 0, 320, 367), *children,
                  props=[("autoresizingMask", "<number>18</number>"), ("backgroundColor", BEIGE)])


def note(y, height, text, tag=2):
    return widget("VZView", "introduce", (10, y, 300, height),
                  label("introduceText", (10, 8, 280, height - 16), text, NOTE_STYLE),
                  props=[("tag", "<number>%d</number>" % tag), ("backgroundColor", WHITE)])


def nib(page_id, body, navigation):
    return nib_file("page%d" % page_id, "", body + "\n" + navigation + "\n", __file__)


RESTORE = "恢复默认"

# page id, nib, component, title, height of the parameter table, explanation
PARAMETER_PAGES = [
    (6002, "CCIParamPage", "TableParam_CCI", "CCI参数", 79,
     "CCI（顺势指标）：N日内价格偏离其移动平均的程度。参数取值2到100。"),
    (6003, "WRParamPage", "TableParam_WR", "WR参数", 44, "WR（威廉指标）：N日内收盘价在最高最低价区间中的位置。"),
    (6004, "VRParamPage", "TableParam_VR", "VR参数", 44, "VR（成交量变异率）：N日内上涨日与下跌日成交量之比。"),
    (6006, "RSIParamPage", "TableParam_RSI", "RSI参数", 132, "RSI（相对强弱指标）：三条线的周期，单位为日。"),
    (6007, "DMAParamPage", "TableParam_DMA", "DMA参数", 202, "DMA（平行线差指标）：短期与长期均价之差及其M日均值。"),
    (6008, "BOLLParamPage", "TableParam_BOLL", "BOLL参数", 88, "BOLL（布林线）：中轨周期与通道宽度（标准差倍数）。"),
    (6009, "BIASParamPage", "TableParam_BIAS", "BIAS参数", 132, "BIAS（乖离率）：收盘价偏离各周期均线的百分比。"),
    (6012, "KDJParamPage", "TableParam_KDJ", "KDJ参数", 132, "KDJ（随机指标）：RSV周期及K、D的平滑周期。"),
    (6014, "MACDParamPage", "TableParam_MACD", "MACD参数", 237,
     "MACD（平滑异同移动平均线）：短期与长期周期的均线差DIFF，及其M日平滑DEA。"),
]

LINE_PAGES = [
    (6011, "KLineMAParamPage", "TableParam_Kline", "均线设置", 196, "K线图上最多显示6条均线，每条均线的周期为1到250日。"),
    (6010, "VolumeMAParamPage", "TableParam_VOL", "成交量均线", 108, "成交量图上最多显示5条均线，每条均线的周期为1到200日。"),
]


def parameter_page(page_id, component, title, height, text):
    body = page_view(page_id, scroll(
        widget(component, "param", (10, 10, 300, height), table("table", (0, 0, 300, height))),
        note(10 + height + 10, 70, text)))
    return nib(page_id, body, title_item(title, bar_button("rightBarButtonItem", RESTORE)))


def line_page(page_id, component, title, height, text):
    body = page_view(page_id, scroll(
        widget(component, "param", (10, 10, 300, height + 44),
               table("table", (0, 0, 300, height)), table("tableAdd", (0, height, 300, 44), WHITE)),
        note(210 if page_id == 6011 else 150, 70, text)))
    return nib(page_id, body, title_item(title, bar_button("rightBarButtonItem", RESTORE)))


def description_page():
    background = widget("VZView", "background", (10, 10, 300, 420),
                        props=[("tag", "<number>1</number>"), ("backgroundColor", WHITE)])
    component = widget("OtherTech", "other", (10, 10, 300, 420),
                       label("_TechTitle", (106, 13, 157, 22), "",
                             "font-size: 17px; font-weight: bold; color: #2a2f3a; background: transparent;"),
                       label("_TechContent", (10, 50, 285, 50), "", "font-size: 14px; color: #3e434e; background: transparent;"))
    body = page_view(6013, scroll(background, component))
    return nib(6013, body, title_item("指标说明"))


def my_indicators_page():
    component = widget("MyCurveIndex", "myIndicators", (0, 0, 320, 367),
                       table("tableView", (0, 0, 320, 367), WHITE, grows=True),
                       label("_labelSynchronization1", (20, 120, 280, 24), "正在同步指标设置…",
                             "font-size: 15px; color: #5a5f6b;", hidden=True),
                       label("_labelSynchronization2", (20, 150, 280, 24), "同步完成后可设置指标",
                             "font-size: 13px; color: #8a8f9b;", hidden=True),
                       props=[("backgroundColor", WHITE), ("autoresizingMask", "<number>18</number>")])
    navigation = title_item("我的指标", bar_button("leftBarButtonItem", "关闭"), bar_button("rightBarButtonItem", "设置"),
                            bar_button("_saveButton", "完成"))
    return nib(6000, page_view(6000, component), navigation)


def add_indicator_page():
    component = widget("CurveIndexAdd", "addIndicators", (0, 0, 320, 367),
                       table("table", (0, 0, 320, 367), WHITE, grows=True),
                       props=[("backgroundColor", WHITE), ("autoresizingMask", "<number>18</number>")])
    return nib(6001, page_view(6001, component), title_item("添加指标"))


def main(folder):
    pages = {"MyIndicatorsPage": my_indicators_page(), "AddIndicatorPage": add_indicator_page(),
             "IndicatorNotePage": description_page()}
    for page_id, name, component, title, height, text in PARAMETER_PAGES:
        pages[name] = parameter_page(page_id, component, title, height, text)
    for page_id, name, component, title, height, text in LINE_PAGES:
        pages[name] = line_page(page_id, component, title, height, text)
    for name, text in pages.items():
        with open(os.path.join(folder, name + ".ui"), "w", encoding="utf-8") as out:
            out.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
