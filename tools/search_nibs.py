#!/usr/bin/env python3
"""Writes the stock search nibs into bundle/files: the three search pages (2800 StockSearchPage, 2500
StockSearchAddPage, 2499 StockSearchHoldingsPage), each holding a SearchStock with its search field,
result list, tip, marker labels and the code key pad, and the two result cells SearchStockCell and
SearchStockNoCell.

usage: search_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import flat_widget as widget, nib_file, prop, string  # noqa: E402

KEY_FONT = "font-size: 20px; color: #1a1a1a; qproperty-alignment: AlignCenter;"
COMMAND_FONT = "font-size: 15px; color: #1a1a1a; qproperty-alignment: AlignCenter;"


def label(name, geometry, text, style, hidden=False, wrap=False):
    props = [("text", string(text)), ("styleSheet", string(style))]
    if wrap:
        props.append(("wordWrap", "<bool>true</bool>"))
    if hidden:
        props.append(("visible", "<bool>false</bool>"))
    return widget("QLabel", name, geometry, props=props)


def key(name, geometry, caption, command=False):
    x, y, w, h = geometry
    face = [("backgroundColor", "<color><red>252</red><green>252</green><blue>252</blue></color>")]
    if command:
        face = [("image", string("keyboard_num_two.png")), ("highlightedImage", string("keyboard_num_one.png"))]
    return widget("VZButton", name, geometry,
                  label(name + "_title", (0, 0, w, h), caption, COMMAND_FONT if command else KEY_FONT),
                  props=face)


def keyboard():
    keys = []
    # Four columns of keys right of the 60-point prefix column.
    grid = [["1", "2", "3", "cancal"], ["4", "5", "6", "help"], ["7", "8", "9", "systemkey"],
            ["point", "0", "hide", "ok"]]
    captions = {"cancal": "删除", "help": "清空", "systemkey": "ABC", "point": ".", "hide": "隐藏",
                "ok": "确定"}
    w, h, gap = 63, 50, 2
    for row, names in enumerate(grid):
        for col, name in enumerate(names):
            geometry = (60 + gap + col * (w + gap), gap + row * (h + gap), w, h)
            command = name in ("cancal", "help", "systemkey", "hide", "ok")
            keys.append(key("_button_" + name, geometry, captions.get(name, name), command))
    table = widget("VZTableView", "leftTable", (2, 2, 56, 206),
                   props=[("rowHeight", "<double>39</double>"),
                          ("backgroundColor", "<color><red>240</red><green>242</green><blue>245</blue></color>")])
    return widget("Keyboard", "_keyBoard", (0, 151, 320, 210), table, *keys,
                  props=[("backgroundColor", "<color><red>206</red><green>210</green><blue>216</blue></color>"),
                         ("visible", "<bool>false</bool>")])


def page(page_id, title, mark="", holdings=False):
    parts = [
        widget("VZTextField", "_searchBar", (8, 6, 304, 30),
               props=[("placeholder", string("代码/拼音首字母/名称")),
                      ("styleSheet", string("font-size: 15px; background: white; border: 1px solid #b8bec8; "
                                            "border-radius: 4px; padding-left: 6px;"))]),
        widget("VZTableView", "_tableView", (0, 42, 320, 325),
               props=[("rowHeight", "<double>44</double>"), ("autoresizingMask", "<number>18</number>"),
                      ("backgroundColor", "<color><red>255</red><green>255</green><blue>255</blue></color>")]),
        widget("VZImageView", "tipImage", (136, 70, 48, 48), props=[("visible", "<bool>false</bool>")]),
        label("tipLabel", (20, 124, 280, 60), "", "font-size: 15px; color: #555555; qproperty-alignment: AlignCenter;",
              hidden=True, wrap=True),
        label("_labelMark", (0, 0, 1, 1), mark, "", hidden=True),
    ]
    if holdings:
        parts.append(label("_labelType", (0, 0, 1, 1), "chicang", "", hidden=True))
    parts.append(keyboard())
    component = widget("SearchStock", "search", (0, 0, 320, 367), *parts,
                       props=[("autoresizingMask", "<number>18</number>"),
                              ("backgroundColor", "<color><red>236</red><green>238</green><blue>242</blue></color>")])
    body = widget("PageView", "page", (0, 0, 320, 367), component,
                  props=[("tag", "<number>%d</number>" % page_id), ("autoresizingMask", "<number>18</number>"),
                         ("backgroundColor", "<color><red>236</red><green>238</green><blue>242</blue></color>")])
    item = '<widget class="VZNavigationItem" name="_titleItem">\n%s\n</widget>' % prop("title", string(title))
    return document("page%d" % page_id, body + "\n" + item)


def cell(no_result):
    name_style = "font-size: 17px; color: #1a1a1a;"
    small_style = "font-size: 13px; color: #808080;"
    if no_result:
        parts = [label("_labelName", (0, 0, 320, 44), "", "font-size: 15px; color: #808080; "
                       "qproperty-alignment: AlignCenter;")]
    else:
        parts = [
            label("_labelName", (12, 4, 120, 22), "", name_style),
            label("_labelCode", (12, 26, 80, 16), "", small_style),
            label("_labelSmall", (96, 26, 90, 16), "", small_style),
            widget("VZImageView", "remarkImage", (196, 15, 14, 14), props=[("visible", "<bool>false</bool>")]),
            label("_labelRemark", (212, 12, 64, 20), "", "font-size: 13px; color: #c81e1e;"),
            widget("VZButton", "_buttonImage", (282, 10, 24, 24)),
        ]
    root = widget("SearchStockCell", "cell", (0, 0, 320, 44), *parts,
                  props=[("reuseIdentifier", string("SearchStockCell")),
                         ("backgroundColor", "<color><red>255</red><green>255</green><blue>255</blue></color>")])
    return document("SearchStockNoCell" if no_result else "SearchStockCell", root)


def document(cls, body):
    return nib_file(cls, "", body + "\n", __file__)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    files = {
        "StockSearchPage.ui": page(2800, "搜股票"),
        "StockSearchAddPage.ui": page(2500, "添加自选"),
        "StockSearchHoldingsPage.ui": page(2499, "搜股票", holdings=True),
        "SearchStockCell.ui": cell(False),
        "SearchStockNoCell.ui": cell(True),
    }
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
