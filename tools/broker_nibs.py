#!/usr/bin/env python3
"""Writes the broker choice nibs into bundle/files: the add-broker page (2012 BrokerChoicePage: search bar,
indexed table, cover view), the area and branch pages (2013 BrokerAreaPage, 2014 BrokerBranchPage) and the
broker settings page (2015 BrokerSettingsPage: the saved branches, "返回" and "添加" in its bar); and the
account-lock service pages (3001 LockInfoPage with its four links, 3002-3004 the lock pages, 3005 the
reserved-message edit, 3006 the reserved message).

usage: broker_nibs.py BUNDLE_FILES_FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nib_writer import colour, flat_widget as widget, nib_file, number, prop, string  # noqa: E402

GROUND = (235, 231, 228)


def table(name, geometry):
    return widget("VZTableView", name, geometry, props=[
        ("autoresizingMask", number(18)), ("rowHeight", "<double>44</double>"),
        ("backgroundColor", colour(255, 255, 255))])


def label(name, geometry, text, style="font-size: 15px; color: black; background: transparent;"):
    return widget("QLabel", name, geometry, props=[("text", string(text)), ("styleSheet", string(style)),
                                                   ("wordWrap", "<bool>true</bool>")])


def field(name, geometry, placeholder=""):
    props = [("styleSheet", string("font-size: 15px; color: black; background: white; border: 1px solid #b8bec8;"
                                   " border-radius: 4px; padding-left: 4px;"))]
    if placeholder:
        props.append(("placeholder", string(placeholder)))
    return widget("VZTextField", name, geometry, props=props)


def button(name, geometry, title, tag=0):
    props = [("title", string(title)), ("image", string("login_btn.png")),
             ("highlightedImage", string("login_btn_hover.png"))]
    if tag:
        props.append(("tag", number(tag)))
    return widget("VZButton", name, geometry, props=props)


def bar_item(name, title, tag):
    return '<widget class="VZBarButtonItem" name="%s">%s%s</widget>' % (name, prop("title", string(title)),
                                                                       prop("tag", number(tag)))


def page(page_id, component, children, title, items=(), connections=()):
    comp = widget(component[0], component[1], (0, 0, 320, 367), *children, props=[
        ("autoresizingMask", number(18)), ("backgroundColor", colour(*GROUND))])
    body = widget("PageView", "page", (0, 0, 320, 367), comp, props=[
        ("tag", number(page_id)), ("autoresizingMask", number(18)), ("backgroundColor", colour(*GROUND))])
    nav = '<widget class="VZNavigationItem" name="_titleItem">%s%s</widget>' % (prop("title", string(title)),
                                                                              "".join(items))
    return nib_file("page%d" % page_id, "Page %d." % page_id, body + "\n" + nav + "\n", __file__,
                    connections=connections)


def broker_pages():
    choice = page(2012, ("TableAddBroker", "addBroker"), [
        widget("VZSearchBar", "_searchBar", (0, 0, 320, 44), props=[("autoresizingMask", number(2))]),
        table("_tableView", (0, 44, 320, 323)),
        widget("VZView", "_coverView", (0, 44, 320, 323), props=[("autoresizingMask", number(18))]),
    ], "选择添加券商")
    area = page(2013, ("TableBrokerArea", "area"), [table("_tableView", (0, 0, 320, 367))], "选择开户地区")
    branch = page(2014, ("TableBrokerServiceHall", "branch"), [table("_tableView", (0, 0, 320, 367))],
                  "选择营业部站点")
    settings = page(2015, ("TableServiceHallSetting", "settings"), [table("_tableView", (0, 0, 320, 367))],
                    "券商设置", items=[bar_item("leftBarButtonItem", "返回", 2015001),
                                      bar_item("rightBarButtonItem", "添加", 2015002)])
    return {"BrokerChoicePage": choice, "BrokerAreaPage": area, "BrokerBranchPage": branch,
            "BrokerSettingsPage": settings}


def code_row(name, y, caption):
    return [label(name + "Caption", (20, y, 90, 36), caption, "font-size: 16px; color: black; background: transparent;"),
            field(name, (110, y, 190, 36), "请输入动态口令")]


def lock_pages():
    menu = page(3001, ("LockServiceMenu", "menu"), [
        label("hint", (20, 14, 280, 40), "连心锁保护您的交易账户，请选择要办理的业务：",
              "font-size: 14px; color: #333333; background: transparent;"),
        button("lockOn", (20, 64, 280, 44), "开启连心锁", 3002),
        button("lockOff", (20, 118, 280, 44), "关闭连心锁", 3003),
        button("lockSync", (20, 172, 280, 44), "同步连心锁", 3004),
        button("reservedInfo", (20, 226, 280, 44), "预留信息", 3006),
    ], "连心锁")
    out = {"LockInfoPage": menu}
    for nib_name, page_id, component, title, action in [
            ("LockOnPage", 3002, "StartLock", "开启连心锁", "开启"),
            ("LockOffPage", 3003, "StopLock", "关闭连心锁", "关闭")]:
        out[nib_name] = page(page_id, (component, "lock"), code_row("_curDynPwd", 30, "动态口令") + [
            button("_submit", (20, 90, 280, 44), action)], title)
    out["LockSyncPage"] = page(3004, ("SynClock", "lock"), code_row("_curDynPwd", 30, "当前口令") +
                               code_row("_nextDynPwd", 80, "下一口令") + [
        button("_submit", (20, 140, 280, 44), "同步"),
        label("hint", (20, 194, 280, 40), "请依次输入令牌上连续显示的两个动态口令",
              "font-size: 13px; color: #666666; background: transparent;")], "同步连心锁")
    out["LockInfoModifyPage"] = page(3005, ("InfoModify", "modify"), [
        label("hint", (20, 14, 280, 24), "请输入新的预留信息（最多12个汉字）：",
              "font-size: 14px; color: #333333; background: transparent;"),
        widget("LockInfoTextView", "_infoText", (20, 44, 280, 100)),
        button("submit", (20, 156, 280, 44), "提交")], "预留信息修改")
    rows = [label("_lable%d" % (i + 1), (20, 40 + 36 * i, 280, 30), "",
                  "font-size: 17px; color: black; background: transparent;") for i in range(4)]
    out["LockReservedInfoPage"] = page(3006, ("InfoSet", "info"), [
        label("hint", (20, 10, 280, 24), "您的预留信息：", "font-size: 14px; color: #333333; background: transparent;")]
        + rows + [button("modify", (20, 200, 280, 44), "修改预留信息")], "预留信息")
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    for name, text in list(broker_pages().items()) + list(lock_pages().items()):
        with open(os.path.join(folder, name + ".ui"), "w", encoding="utf-8") as out:
            out.write(text)


if __name__ == "__main__":
    main()
