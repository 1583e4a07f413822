#!/usr/bin/env python3
"""Writes the nib of the home page group (page 2790), bundle/files/FirstPage.ui: the group, its two
screens (the first screen's shortcut buttons under the banner; the second screen with the home button
panel and the settings and feedback entries), the screen list and the bar buttons the group moves into
the navigation bar.

usage: tools/home_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys
from xml.sax.saxutils import escape

PAGE_W, PAGE_H = 320, 367
BANNER_H = 50
CELL_W, CELL_H, ICON = 80, 70, 44
# The second screen: its panel's grid and the broker content's two rows under it.
PANEL_TOP, PANEL_COLUMNS, ROW_H = 10, 5, 44

# First screen: button, label, icon, label text, action (None: a name of its own).
FIRST = [
    ("_btnHQ", "_HQ", "home_hq.png", "行情", "gotoHQ"),
    ("_btnPH", "_PH", "home_ph.png", "排行", "gotoMarket"),
    ("_btnBK", "_BK", "home_bk.png", "板块", "gotoBK"),
    ("_btnQQSC", "_QQSC", "home_qqsc.png", "全球市场", "gotoOtherMarket"),
    ("_btnLevel2", "_level2", "home_level2.png", "Level-2", "gotoLevel2"),
    ("_btnXG", "_xuanGu", "home_xgmx.png", "选股模型", "gotoXGMX"),
    ("_btnJCMM", "_JCMM", "home_jcmm.png", "决策", "gotoJCMM"),
    ("_btnZiXun", "_ZiXun", "home_zx.png", "资讯", "gotoZiXun"),
    ("_btnZX", "_ZX", "home_xx.png", "消息", "gotoZX"),
    ("_btnWarnning", "_warnning", "home_yj.png", "预警", "gotoGJYJ"),
    ("_btnWT", "_WT", "home_jy.png", "交易", "gotoWT"),
    ("_btnCC", "_CC", "home_cc.png", "持仓", "gotoMyPosition"),
    ("_btnTZZBH", "_TZZBH", "home_tzzbh.png", "投资者保护", "gotoFW_TZZBH"),
    ("_btnLNCF", "_LNCF", "home_lncf.png", "理财产品", "gotoFW_LNCF"),
    ("_btnRZRQ", "_RZRQ", "home_rzrq.png", "融资融券", "gotoRZRQ"),
    # The other edition's wap pages: my space (cache-id page 2009).
    ("_btnWDKJ", "_WDKJ", "home_grzx.png", "我的空间", "gotoBKMT_WDKJ"),
]

# The home button panel of the second screen.
PANEL = [
    ("_btnZXG", "_ZXG", "home_zxg.png", "自选", "gotoSelfStock"),
    ("_btnPanelDP", "_PanelDP", "home_hq.png", "大盘", "gotoDP"),
    ("_btnPanelPH", "_PanelPH", "home_ph.png", "排行", "gotoMarket"),
    ("_btnPanelBK", "_PanelBK", "home_bk.png", "板块", "gotoBK"),
    ("_btnPanelQQSC", "_PanelQQSC", "home_qqsc.png", "全球市场", "gotoOtherMarket"),
    ("_btnPanelJCMM", "_PanelJCMM", "home_jcmm.png", "决策", "gotoJCMM"),
    ("_btnPanelLevel2", "_PanelLevel2", "home_level2.png", "Level-2", "gotoLevel2"),
    ("_btnPanelXG", "_PanelXG", "home_xgmx.png", "选股模型", "gotoXGMX"),
    ("_btnPanelZX", "_PanelZX", "home_zx.png", "资讯", "gotoZX"),
    ("_btnPanelWT", "_PanelWT", "home_jy.png", "交易", "gotoWT"),
    ("_btnPanelCC", "_PanelCC", "home_cc.png", "持仓", "gotoMyPosition"),
    ("_btnGRZX", "_GRZX", "home_grzx.png", "个人中心", "gotoMyAccount"),
]
SECOND = [
    ("_btnXTSZ", "_XTSZ", "home_xtsz.png", "系统设置", "gotoXTSZ"),
    ("_btnZXFK", "_ZXFK", "home_zxfk.png", "意见反馈", "gotoZXFK"),
]

# Bar buttons: name, frame inside its bar view, picture, title, the group's action.
BAR = [
    ("_avatarBtn", (4, 7, 30, 30), "default_avatar.png", None, "gotoMyZone"),
    ("_loginBtn", (38, 7, 50, 30), None, "登录", "gotoMyZone"),
    ("_messageCenter", (4, 7, 30, 30), "msg_center.png", None, "gotoMessageCenter"),
    ("_settingBtn", (38, 7, 30, 30), "setting_button.png", None, "gotoSettingView"),
    ("_searchBtn", (72, 7, 30, 30), "search_button.png", None, "gotoStockSearch"),
]


def rect(x, y, w, h):
    return f"<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>"


def geometry(x, y, w, h, indent):
    return f'{indent}<property name="geometry">{rect(x, y, w, h)}</property>\n'


def cell(entry, x, y, indent, cell_w=CELL_W):
    button, label, picture, text, _ = entry
    out = f'{indent}<widget class="VZButton" name="{button}">\n'
    out += geometry(x + (cell_w - ICON) // 2, y + 4, ICON, ICON, indent + " ")
    out += f'{indent} <property name="image"><string>{picture}</string></property>\n'
    out += f'{indent}</widget>\n'
    out += f'{indent}<widget class="QLabel" name="{label}">\n'
    out += geometry(x, y + 4 + ICON + 2, cell_w, 16, indent + " ")
    out += f'{indent} <property name="text"><string>{escape(text)}</string></property>\n'
    out += (f'{indent} <property name="styleSheet"><string>color: #333a44; font-size: 12px; '
            f'qproperty-alignment: AlignCenter;</string></property>\n')
    out += f'{indent}</widget>\n'
    return out


def grid(entries, top, indent, columns=4, first=0):
    out = ""
    cell_w = PAGE_W // columns
    for i, entry in enumerate(entries, first):
        out += cell(entry, (i % columns) * cell_w, top + (i // columns) * CELL_H, indent, cell_w)
    return out


def rows(count, columns):
    return (count + columns - 1) // columns


def connections(entries, receiver):
    return "".join(f"  <connection><sender>{e[0]}</sender><signal>clicked()</signal><receiver>{receiver}</receiver>"
                   f"<slot>{e[4]}()</slot></connection>\n" for e in entries)


def nib():
    out = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           "<!-- The home page group 2790: the first screen under its banner, the second screen with the home\n"
           "     button panel, the screen list and the bar buttons. Written by tools/home_nibs.py. -->\n"
           '<ui version="4.0">\n <class>page2790</class>\n <widget class="VZNibObjects" name="objects">\n'
           ' <widget class="PageView" name="page">\n')
    out += geometry(0, 0, PAGE_W, PAGE_H, "  ")
    out += '  <property name="autoresizingMask"><number>18</number></property>\n'
    out += '  <property name="backgroundColor"><color><red>244</red><green>245</green><blue>247</blue></color></property>\n'
    out += '  <widget class="MainPageGroup" name="group">\n'
    out += geometry(0, 0, PAGE_W, PAGE_H, "   ")
    out += '   <property name="autoresizingMask"><number>18</number></property>\n'
    out += '   <widget class="QLabel" name="screenList">\n'
    out += '    <property name="visible"><bool>false</bool></property>\n'
    out += '    <property name="text"><string>pages=_mainPage1,_mainPage2,_secondView</string></property>\n   </widget>\n'
    out += '   <widget class="MainPageFirstView" name="_mainPage1">\n'
    out += geometry(0, 0, PAGE_W, PAGE_H, "    ")
    out += '    <property name="backgroundColor"><color><red>244</red><green>245</green><blue>247</blue></color></property>\n'
    out += grid(FIRST, BANNER_H + 2, "    ")
    out += '   </widget>\n'
    out += '   <widget class="MainPageAdView" name="_mainPage2">\n'
    out += geometry(0, 0, PAGE_W, PAGE_H, "    ")
    out += '    <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
    out += '   </widget>\n'
    out += '   <widget class="MainPageSecondView" name="_secondView">\n'
    out += geometry(0, 0, PAGE_W, PAGE_H, "    ")
    # The panel and the two entries after it share one grid of five columns, so that the broker's content
    # rows still stand above the bar at the page's foot.
    entries = len(PANEL) + len(SECOND)
    out += '    <widget class="MainPage" name="_panel">\n'
    out += geometry(0, PANEL_TOP, PAGE_W, rows(entries, PANEL_COLUMNS) * CELL_H, "     ")
    out += grid(PANEL, 0, "     ", PANEL_COLUMNS)
    out += '    </widget>\n'
    out += grid(SECOND, PANEL_TOP, "    ", PANEL_COLUMNS, len(PANEL))
    rows_top = PANEL_TOP + rows(entries, PANEL_COLUMNS) * CELL_H + 10
    out += '    <widget class="VideoAndProduct" name="_videoAndProduct">\n'
    out += geometry(0, rows_top, PAGE_W, 2 * ROW_H, "     ")
    out += '     <property name="autoresizingMask"><number>2</number></property>\n'
    out += '     <widget class="VZTableView" name="tableView">\n'
    out += geometry(0, 0, PAGE_W, 2 * ROW_H, "      ")
    out += '      <property name="autoresizingMask"><number>18</number></property>\n'
    out += f'      <property name="rowHeight"><double>{ROW_H}</double></property>\n'
    out += '     </widget>\n    </widget>\n'
    out += '   </widget>\n'
    for name, (x, y, w, h), picture, title, _ in BAR:
        out += f'   <widget class="VZButton" name="{name}">\n'
        out += geometry(x, y, w, h, "    ")
        out += '    <property name="visible"><bool>false</bool></property>\n'
        if picture:
            out += f'    <property name="image"><string>{picture}</string></property>\n'
        if title:
            out += f'    <property name="title"><string>{title}</string></property>\n'
        out += '   </widget>\n'
    out += '  </widget>\n </widget>\n'
    out += ' <widget class="VZNavigationItem" name="_titleItem">\n'
    out += '  <property name="title"><string>首页</string></property>\n </widget>\n </widget>\n'
    out += " <connections>\n"
    out += connections(FIRST, "_mainPage1")
    out += connections(PANEL, "_panel")
    out += connections(SECOND, "_secondView")
    out += "".join(f"  <connection><sender>{b[0]}</sender><signal>clicked()</signal><receiver>group</receiver>"
                   f"<slot>{b[4]}()</slot></connection>\n" for b in BAR)
    out += " </connections>\n</ui>\n"
    return out


def browser_nib(name, page_id, title, key):
    """A page holding a MainPageAdBrowser that loads the address of the public value key."""
    out = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           f"<!-- The browser page {page_id}: the address of the public value {key}. Written by tools/home_nibs.py. -->\n"
           f'<ui version="4.0">\n <class>{name}</class>\n <widget class="VZNibObjects" name="objects">\n'
           ' <widget class="PageView" name="page">\n')
    out += geometry(0, 0, PAGE_W, PAGE_H, "  ")
    out += '  <property name="autoresizingMask"><number>18</number></property>\n'
    out += f'  <property name="tag"><number>{page_id}</number></property>\n'
    # White under the served page, whose own background may be left transparent.
    out += '  <property name="backgroundColor"><color><red>255</red><green>255</green><blue>255</blue></color></property>\n'
    out += '  <widget class="MainPageAdBrowser" name="component">\n'
    out += geometry(0, 0, PAGE_W, PAGE_H, "   ")
    out += '   <property name="autoresizingMask"><number>18</number></property>\n'
    out += '   <widget class="QLabel" name="urlKey">\n'
    out += '    <property name="visible"><bool>false</bool></property>\n'
    out += f'    <property name="text"><string>key={key}</string></property>\n   </widget>\n'
    out += '  </widget>\n </widget>\n'
    out += f' <widget class="VZNavigationItem" name="_titleItem">\n  <property name="title"><string>{title}</string></property>\n </widget>\n'
    out += ' </widget>\n</ui>\n'
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                "bundle", "files")
    with open(os.path.join(folder, "FirstPage.ui"), "w", encoding="utf-8") as f:
        f.write(nib())
    with open(os.path.join(folder, "MyZonePage.ui"), "w", encoding="utf-8") as f:
        f.write(browser_nib("MyZonePage", 2051, "个人空间", "MyZoneUrl"))


if __name__ == "__main__":
    main()
