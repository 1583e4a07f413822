#!/usr/bin/env python3
"""Writes the nibs of the private letters and the message service into bundle/files: LettersListPage
(2032, a LettersListView over its table, with its close button), DetailContentPage (2727, a
DetailContentView over its CustomWebView letterWeb, with its back and close buttons), MessageCenterPage
(2795, Msg_TitleList over m_pListTable), MsgDetailPage (2796, Msg_Detailpage with its texts, previous and
next buttons and the size panel fontSetView) and Tablecell_ZX (the message list's row).

usage: tools/msg_nibs.py [OUTPUT_FOLDER]   (default: bundle/files next to this script's folder)
"""
import os
import sys
from xml.sax.saxutils import escape

PAGE_W, PAGE_H = 320, 367


def rect(x, y, w, h):
    return "<rect><x>%d</x><y>%d</y><width>%d</width><height>%d</height></rect>" % (x, y, w, h)


def prop(name, value):
    return '<property name="%s">%s</property>' % (name, value)


def text(name, value):
    return prop(name, "<string>%s</string>" % escape(value))


def colour(r, g, b):
    return "<color><red>%d</red><green>%d</green><blue>%d</blue></color>" % (r, g, b)


def widget(cls, name, frame, *children, mask=None):
    out = ['<widget class="%s" name="%s">' % (cls, name), prop("geometry", rect(*frame))]
    if mask is not None:
        out.append(prop("autoresizingMask", "<number>%d</number>" % mask))
    out += list(children)
    out.append("</widget>")
    return "\n".join(out)


def page(cls, page_id, title, comment, component, extra_objects=(), connections=(), background=(255, 255, 255)):
    body = widget("PageView", "page", (0, 0, PAGE_W, PAGE_H), prop("tag", "<number>%d</number>" % page_id),
                  prop("backgroundColor", colour(*background)), component, mask=18)
    item = '<widget class="VZNavigationItem" name="_titleItem">\n%s\n</widget>' % text("title", title)
    objects = "\n".join([body, item] + list(extra_objects))
    out = ('<?xml version="1.0" encoding="UTF-8"?>\n<!-- %s (written by tools/msg_nibs.py). -->\n'
           '<ui version="4.0">\n <class>%s</class>\n <widget class="VZNibObjects" name="objects">\n%s\n </widget>\n'
           % (comment, cls, objects))
    if connections:
        out += " <connections>\n"
        for sender, signal, receiver, slot in connections:
            out += ("  <connection><sender>%s</sender><signal>%s</signal><receiver>%s</receiver>"
                    "<slot>%s</slot></connection>\n" % (sender, signal, receiver, slot))
        out += " </connections>\n"
    return out + "</ui>\n"


def bar_item(name, title):
    return widget("VZBarButtonItem", name, (0, 0, 44, 30), text("title", title))


def letters_list():
    table = widget("VZTableView", "table", (0, 0, PAGE_W, PAGE_H), prop("rowHeight", "<double>52</double>"),
                   prop("backgroundColor", colour(255, 255, 255)), mask=18)
    component = widget("LettersListView", "component", (0, 0, PAGE_W, PAGE_H), table, mask=18)
    return page("LettersListPage", 2032, "私信", "The letters list 2032", component,
                [bar_item("closeBtn", "关闭")])


def detail_content():
    web = widget("CustomWebView", "letterWeb", (0, 0, PAGE_W, PAGE_H), mask=18)
    component = widget("DetailContentView", "component", (0, 0, PAGE_W, PAGE_H), web, mask=18)
    return page("DetailContentPage", 2727, "消息详情", "The detail web page 2727", component,
                [bar_item("backButton", "返回"), bar_item("closeButton", "关闭")])


def title_list():
    table = widget("VZTableView", "m_pListTable", (0, 0, PAGE_W, PAGE_H), prop("rowHeight", "<double>60</double>"),
                   prop("backgroundColor", colour(255, 255, 255)), mask=18)
    component = widget("Msg_TitleList", "component", (0, 0, PAGE_W, PAGE_H), table, mask=18)
    return page("MessageCenterPage", 2795, "消息列表", "The message-service title list 2795", component)


def label(name, frame, style, value=""):
    children = [prop("styleSheet", "<string>%s</string>" % style)]
    if value:
        children.append(text("text", value))
    return widget("QLabel", name, frame, *children)


def text_view(name, frame, style, mask=None):
    return widget("UITextViewEx", name, frame, prop("styleSheet", "<string>%s</string>" % style),
                  prop("frameShape", "<enum>QFrame::NoFrame</enum>"), mask=mask)


def button(name, frame, title, tag=None):
    children = [text("title", title), text("image", "show_next.png"), text("highlightedImage", "show_next_pressed.png")]
    if tag is not None:
        children.append(prop("tag", "<number>%d</number>" % tag))
    return widget("VZButton", name, frame, *children)


def msg_detail():
    sizes = [button("size%d" % tag, (10 + (tag - 1) * 70, 8, 60, 30), caption, tag)
             for tag, caption in ((1, "小"), (2, "中"), (3, "大"))]
    panel = widget("fontSetView", "setView", (90, 0, 230, 46), prop("backgroundColor", colour(236, 238, 242)), *sizes)
    children = [
        text_view("title", (6, 0, 314, 50), "color: #1e2228; background: transparent;"),
        label("time", (82, 45, 114, 21), "font-size: 12px; color: #8a8f98;"),
        label("author", (187, 45, 108, 21), "font-size: 12px; color: #8a8f98;"),
        text_view("content", (6, 80, 308, 240), "color: #333a44; background: transparent;", mask=18),
        button("btnUp", (20, 328, 120, 32), "上一条"),
        button("btnNext", (180, 328, 120, 32), "下一条"),
        button("btnAttach", (250, 45, 60, 21), "附件"),
        panel,
    ]
    component = widget("Msg_Detailpage", "component", (0, 0, PAGE_W, PAGE_H), *children, mask=18)
    item = ('<widget class="VZNavigationItem" name="_titleItem">\n%s\n%s\n</widget>'
            % (text("title", "消息详情"), widget("VZBarButtonItem", "rightBarButtonItem", (0, 0, 44, 30), text("title", "字号"))))
    body = widget("PageView", "page", (0, 0, PAGE_W, PAGE_H), prop("tag", "<number>2796</number>"),
                  prop("backgroundColor", colour(255, 255, 255)), component, mask=18)
    connections = [("btnUp", "clicked()", "component", "upPage()"), ("btnNext", "clicked()", "component", "nextPage()"),
                   ("rightBarButtonItem", "triggered()", "component", "clickSetting()")]
    connections += [("size%d" % tag, "clicked()", "component", "setFontSize()") for tag in (1, 2, 3)]
    out = ('<?xml version="1.0" encoding="UTF-8"?>\n<!-- The message-service detail 2796 (written by tools/msg_nibs.py). -->\n'
           '<ui version="4.0">\n <class>MsgDetailPage</class>\n <widget class="VZNibObjects" name="objects">\n%s\n%s\n'
           ' </widget>\n <connections>\n' % (body, item))
    for sender, signal, receiver, slot in connections:
        out += ("  <connection><sender>%s</sender><signal>%s</signal><receiver>%s</receiver>"
                "<slot>%s</slot></connection>\n" % (sender, signal, receiver, slot))
    return out + " </connections>\n</ui>\n"


def cell():
    children = [
        label("zixunTitle", (10, 6, 300, 24), "font-size: 15px; color: #1e2228;"),
        label("zixunTime", (10, 34, 150, 18), "font-size: 12px; color: #8a8f98;"),
        label("zixunSource", (170, 34, 140, 18), "font-size: 12px; color: #8a8f98;"),
    ]
    body = widget("Tablecell_Msg", "cell", (0, 0, PAGE_W, 60), text("reuseIdentifier", "ZixunForum"), *children)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<!-- The message list\'s row: the title over its date and '
            'author (written by tools/msg_nibs.py). -->\n<ui version="4.0">\n <class>Tablecell_ZX</class>\n'
            ' <widget class="VZNibObjects" name="objects">\n%s\n </widget>\n</ui>\n' % body)


NIBS = {
    "LettersListPage": letters_list,
    "DetailContentPage": detail_content,
    "MessageCenterPage": title_list,
    "MsgDetailPage": msg_detail,
    "Tablecell_ZX": cell,
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                 "bundle", "files")
    for name, make in NIBS.items():
        with open(os.path.join(folder, name + ".ui"), "w", encoding="utf-8") as f:
            f.write(make())


if __name__ == "__main__":
    main()
