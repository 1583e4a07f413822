#!/usr/bin/env python3
"""Writes the settings pages' nibs into bundle/files: the system settings page (2030 from the home page's
settings button, 2007 from the second screen), the about page 2031, the recommended apps 2033, the server
site choice 2034, the broker about page 2035, the personal centre 2050, and the strip icon "RecommendView"
and the row "HotRecommendCell".

usage: tools/settings_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<!-- {comment} Written by tools/settings_nibs.py. -->
<ui version="4.0">
 <class>{cls}</class>
 <widget class="VZNibObjects" name="objects">
"""
TAIL = """ </widget>
</ui>
"""
GREY = "<color><red>235</red><green>235</green><blue>241</blue></color>"
WHITE = "<color><red>255</red><green>255</green><blue>255</blue></color>"


def rect(x, y, w, h):
    return f"<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>"


def page(page_id, title, comp_class, comp_name, inner, background=GREY):
    return f"""<widget class="PageView" name="page">
  <property name="geometry">{rect(0, 0, 320, 367)}</property>
  <property name="tag"><number>{page_id}</number></property>
  <property name="autoresizingMask"><number>18</number></property>
  <property name="backgroundColor">{background}</property>
  <widget class="{comp_class}" name="{comp_name}">
   <property name="geometry">{rect(0, 0, 320, 367)}</property>
   <property name="autoresizingMask"><number>18</number></property>
   <property name="backgroundColor">{background}</property>
{inner}  </widget>
 </widget>
 <widget class="VZNavigationItem" name="_titleItem">
  <property name="title"><string>{title}</string></property>
 </widget>
"""


def table(name, grouped, y=0, height=367, background=GREY):
    return f"""   <widget class="VZTableView" name="{name}">
    <property name="geometry">{rect(0, y, 320, height)}</property>
    <property name="style"><number>{1 if grouped else 0}</number></property>
    <property name="rowHeight"><double>44</double></property>
    <property name="autoresizingMask"><number>18</number></property>
    <property name="backgroundColor">{background}</property>
   </widget>
"""


ABOUT_INNER = f"""   <widget class="QLabel" name="visionLabel">
    <property name="geometry">{rect(0, 12, 320, 30)}</property>
    <property name="autoresizingMask"><number>2</number></property>
    <property name="styleSheet"><string>color: #50555c; font-size: 16px; qproperty-alignment: AlignCenter;</string></property>
   </widget>
""" + table("table", True, 48, 319)

PAGES = {
    "SettingPage": ("The system settings page opened by the home page's settings button.",
                    page(2030, "设置", "TableSystemConfigView", "systemConfig", table("_mainTableView", True))),
    "SystemSettingsPage": ("The system settings page.",
                           page(2007, "设置", "TableSystemConfigView", "systemConfig", table("_mainTableView", True))),
    "AboutPage": ("The about page: the version line over the contact and information rows.",
                  page(2031, "关于", "AboutView", "aboutView", ABOUT_INNER)),
    "HotRecommendPage": ("The recommended apps, a row each.",
                         page(2033, "热门推荐", "HotRecommendView", "hotRecommend",
                              table("tableView", False, background=WHITE), WHITE)),
    "ServerChoicePage": ("The server site choice: link 0's servers, the chosen one ticked.",
                         page(2034, "服务器站点", "ipConfigSetting", "ipConfig", table("_tableview", True))),
    "BrokerAboutPage": ("The broker about page.",
                        page(2035, "关于", "webViewCacheIdPage_Qs", "brokerAbout", table("_mainTableView", True))),
    "PersonalCentrePage": ("The personal centre.",
                           page(2050, "个人中心", "MyZone_Qs", "myZone", table("_tableView", True))),
}

RECOMMEND_VIEW = f""" <widget class="RecommendView" name="recommendView">
  <property name="geometry">{rect(0, 0, 62, 74)}</property>
  <widget class="VZButton" name="imageBtn">
   <property name="geometry">{rect(3, 0, 56, 56)}</property>
   <property name="image"><string>recommend_default.png</string></property>
  </widget>
  <widget class="QLabel" name="title">
   <property name="geometry">{rect(-6, 57, 74, 17)}</property>
   <property name="styleSheet"><string>font-size: 11px; qproperty-alignment: AlignCenter;</string></property>
  </widget>
 </widget>
"""

HOT_CELL = f""" <widget class="HotRecommendCell" name="cell">
  <property name="geometry">{rect(0, 0, 320, 74)}</property>
  <property name="reuseIdentifier"><string>HotRecommendCell</string></property>
  <widget class="VZImageView" name="backgroundImageView">
   <property name="geometry">{rect(10, 9, 56, 56)}</property>
   <property name="backgroundColor"><color><red>220</red><green>222</green><blue>226</blue></color></property>
  </widget>
  <widget class="VZImageView" name="imageView">
   <property name="geometry">{rect(10, 9, 56, 56)}</property>
  </widget>
  <widget class="QLabel" name="titleLabel">
   <property name="geometry">{rect(76, 12, 214, 24)}</property>
   <property name="styleSheet"><string>color: #1e1e1e; font-size: 16px;</string></property>
  </widget>
  <widget class="QLabel" name="detailLabel">
   <property name="geometry">{rect(76, 38, 214, 30)}</property>
   <property name="wordWrap"><bool>true</bool></property>
   <property name="styleSheet"><string>font-size: 12px;</string></property>
  </widget>
 </widget>
"""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "bundle", "files")
    files = {name: (comment, body) for name, (comment, body) in PAGES.items()}
    files["RecommendView"] = ("One icon of the settings page's recommended-apps strip.", RECOMMEND_VIEW)
    files["HotRecommendCell"] = ("A row of the recommended apps: picture, name, introduction.", HOT_CELL)
    for name, (comment, body) in files.items():
        with open(os.path.join(out, name + ".ui"), "w", encoding="utf-8") as f:
            f.write(HEAD.format(comment=comment, cls=name) + body + TAIL)


if __name__ == "__main__":
    main()
