#!/usr/bin/env python3
"""Writes the nibs of the web-hosted pages into bundle/files: StockPoolPage (2715, a WebStockPool that
makes its own web view), CloudTablePage (2716, a CloudTableView over its WebViewEx _webView),
SelectStockPage (2717, a WebSelectStock over its WebViewEx _webView) and SearchServicePage (2718, a
FendraWebView that makes its own web view).

usage: web_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

PAGE_W, PAGE_H = 320, 367


def rect(x, y, w, h):
    return "<rect><x>%d</x><y>%d</y><width>%d</width><height>%d</height></rect>" % (x, y, w, h)


def prop(name, value):
    return '<property name="%s">%s</property>' % (name, value)


def widget(cls, name, *children):
    out = ['<widget class="%s" name="%s">' % (cls, name), prop("geometry", rect(0, 0, PAGE_W, PAGE_H)),
           prop("autoresizingMask", "<number>18</number>")]
    out += list(children)
    out.append("</widget>")
    return "\n".join(out)


def nib(name, page_id, component, title, comment, with_web_view):
    children = [widget("WebViewEx", "_webView")] if with_web_view else []
    body = widget(component, "component", *children)
    page = widget("PageView", "page", prop("tag", "<number>%d</number>" % page_id),
                  prop("backgroundColor", "<color><red>255</red><green>255</green><blue>255</blue></color>"), body)
    item = '<widget class="VZNavigationItem" name="_titleItem">\n%s\n</widget>' % prop(
        "title", "<string>%s</string>" % title)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<!-- %s (written by tools/web_nibs.py). -->\n'
            '<ui version="4.0">\n <class>%s</class>\n <widget class="VZNibObjects" name="objects">\n'
            % (comment, name) + page + "\n" + item + "\n </widget>\n</ui>\n")


PAGES = [
    ("StockPoolPage", 2715, "WebStockPool", "股票池", "The stock pool page 2715", False),
    ("CloudTablePage", 2716, "CloudTableView", "云参数", "The cloud-parameter page 2716", True),
    ("SelectStockPage", 2717, "WebSelectStock", "选股", "The stock-selection menu page 2717", True),
    ("SearchServicePage", 2718, "FendraWebView", "觅川", "The search-service page 2718", False),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for name, page_id, component, title, comment, with_web_view in PAGES:
        with open(os.path.join(sys.argv[1], name + ".ui"), "w", encoding="utf-8") as f:
            f.write(nib(name, page_id, component, title, comment, with_web_view))


if __name__ == "__main__":
    main()
