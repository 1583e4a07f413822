#!/usr/bin/env python3
"""Writes the article reader's nib into bundle/files: NewsWebPage (pages 2232, 2707, 2265 and 2708), a
NewsWebView holding its first web view (_pWebView) and the settings panel (_settingView, a UIViewEx over the
page with the panel's content, a UIImageViewEx, on top): the text-size buttons 小, 中, 大 (tags 1, 2, 3) and
the read-type buttons 摘要, 全文 (tags 4, 5). The reader puts its check marks beside the chosen buttons
(size marks at x 122, 204, 282 and y 63; read-type marks at x 122, 238 and y 150).

usage: news_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import flat_widget as widget, prop, string  # noqa: E402

LABEL_FONT = "font-size: 15px; color: #333333;"
PAGE_W, PAGE_H = 320, 367


def colour(r, g, b, alpha=255):
    return '<color alpha="%d"><red>%d</red><green>%d</green><blue>%d</blue></color>' % (alpha, r, g, b)


def label(name, geometry, text):
    return widget("QLabel", name, geometry, props=[("text", string(text)), ("styleSheet", string(LABEL_FONT))])


def button(name, geometry, title, tag):
    return widget("VZButton", name, geometry,
                  props=[("tag", "<number>%d</number>" % tag), ("title", string(title)),
                         ("image", string("show_next.png")), ("highlightedImage", string("show_next_pressed.png"))])


def panel():
    content = widget(
        "UIImageViewEx", "_settingContent", (0, 0, PAGE_W, 196),
        label("_fontLabel", (12, 50, 48, 36), "字号"),
        button("_smallFontBtn", (60, 50, 58, 36), "小", 1),
        button("_normalFontBtn", (142, 50, 58, 36), "中", 2),
        button("_bigFontBtn", (220, 50, 58, 36), "大", 3),
        label("_readLabel", (12, 137, 48, 36), "阅读"),
        button("_summaryBtn", (60, 137, 58, 36), "摘要", 4),
        button("_fullTextBtn", (176, 137, 58, 36), "全文", 5),
        label("_panelTitle", (12, 8, 200, 30), "阅读设置"),
        props=[("backgroundColor", colour(248, 248, 248))])
    return widget("UIViewEx", "_settingView", (0, 0, PAGE_W, PAGE_H), content,
                  props=[("autoresizingMask", "<number>18</number>"),
                         ("backgroundColor", colour(0, 0, 0, 96)), ("visible", "<bool>false</bool>")])


def nib():
    web = widget("CustomWebView", "_pWebView", (0, 0, PAGE_W, PAGE_H),
                 props=[("autoresizingMask", "<number>18</number>")])
    reader = widget("NewsWebView", "newsReader", (0, 0, PAGE_W, PAGE_H), web, panel(),
                    props=[("autoresizingMask", "<number>18</number>"),
                           ("backgroundColor", colour(255, 255, 255))])
    page = widget("PageView", "page", (0, 0, PAGE_W, PAGE_H), reader,
                  props=[("tag", "<number>2232</number>"), ("autoresizingMask", "<number>18</number>"),
                         ("backgroundColor", colour(255, 255, 255))])
    item = '<widget class="VZNavigationItem" name="_titleItem">\n%s\n</widget>' % prop("title", string("资讯"))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            "<!-- The article reader, pages 2232, 2707, 2265 and 2708 (written by tools/news_nibs.py). -->\n"
            '<ui version="4.0">\n <class>NewsWebPage</class>\n <widget class="VZNibObjects" name="objects">\n'
            + page + "\n" + item + "\n </widget>\n</ui>\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(os.path.join(sys.argv[1], "NewsWebPage.ui"), "w", encoding="utf-8") as f:
        f.write(nib())


if __name__ == "__main__":
    main()
