#!/usr/bin/env python3
"""Builds the binary node resource "resource.dat" from sources/resource.json.

usage: resource.dat.py OUTPUT BUNDLE_SOURCE_FOLDER [SOURCE_JSON]

File layout (little-endian, texts UTF-16LE preceded by their length in units):
  version text, u16 colour count, colours (R, G, B, 0), u16 node count, node records.
Page record: u32 type, u16 id, u32 value, u16 queue id, u16 value x3, u16 style id, u16 value,
  nib text, second text, u16 stack level, u16 section length, section:
  u8 entry count, u8 value, entries (u32 type, u32 link, u16 id, u16 style, u16 layout, text, parameter
  text, data-id text, u32 property, [u32 special property], [u16 menu id]).
Menu record: u32 type, u16 id, title text, u16 value, u16 section length, section:
  u8 item count, u8 value, items (u16 id, u32 type, u16 style, u16 page-list id, u16 data id, text,
  second text: the page list for command type 7, else the picture name).
"""
import json
import os
import struct
import sys

KIND_SHIFT = 20
KIND_PAGE = 0
KIND_MENU = 24
KIND_QUEUE = 26
PAGE_KINDS = {0, 8, 16, 25, 26, 27, 28, 29, 30, 31, 33, 40}
SUBPAGE_MARK = 0x01000000
HAS_SPEC_PROPERTY = 0x40000000
HAS_MENU_ID = 0x400000
# Command type -> top four bits of a menu item's type word.
COMMAND_NIBBLE = {0: 0, 4: 1, 2: 2, 1: 3, 3: 4, 5: 5, 6: 6, 7: 7, 9: 8, 10: 9, 8: 15}
PAGE_LIST_COMMAND = 7
MAX_PARAMS = 64
NO_TEXT = 0xFFFF


class SourceError(Exception):
    pass


def u8(v, what):
    if not 0 <= v <= 0xFF:
        raise SourceError(f"{what}: {v} does not fit 8 bits")
    return struct.pack("<B", v)


def u16(v, what):
    if not 0 <= v <= 0xFFFF:
        raise SourceError(f"{what}: {v} does not fit 16 bits")
    return struct.pack("<H", v)


def u32(v, what):
    if not 0 <= v <= 0xFFFFFFFF:
        raise SourceError(f"{what}: {v} does not fit 32 bits")
    return struct.pack("<I", v)


def number(v, what):
    """Integers may be written as JSON numbers or as "0x..." texts."""
    if isinstance(v, str):
        return int(v, 0)
    if isinstance(v, int):
        return v
    raise SourceError(f"{what}: {v!r} is not a number")


def text(s, what):
    data = s.encode("utf-16-le")
    if len(data) // 2 == NO_TEXT:
        raise SourceError(f"{what}: {NO_TEXT} units is the no-text mark")
    return u16(len(data) // 2, what + " length") + data


def param_text(params, what):
    if not params:
        return ""
    if len(params) > MAX_PARAMS:
        raise SourceError(f"{what}: more than {MAX_PARAMS} parameters")
    out = "%4d" % len(params)
    for p in params:
        if not p or len(p) > 9999:
            raise SourceError(f"{what}: parameter {p!r} has no usable length")
        out += "%4d%s" % (len(p), p)
    return out


def page_list_text(entries, sep, mark, what):
    pieces = []
    for e in entries:
        if isinstance(e, list):
            if len(e) != 2 or e[0] > e[1]:
                raise SourceError(f"{what}: range {e!r} must be [low, high]")
            pieces.append(f"{e[0]}{mark}{e[1]}")
        else:
            pieces.append(str(e))
    return sep.join(pieces)


def component(c, sep, what):
    if "subpage" in c:
        page = number(c["subpage"], what)
        queue = number(c.get("queue", 0), what)
        ctype = SUBPAGE_MARK | (number(c.get("type", 0), what) & 0x00FFFFFF)
        link = (queue << 16) | page
        cid = number(c.get("id", page), what)
    else:
        ctype = number(c.get("type", 0), what)
        if (ctype & 0xFF000000) == SUBPAGE_MARK:
            raise SourceError(f"{what}: type {ctype:#x} marks a sub-page; use \"subpage\"")
        link = number(c.get("link", 0), what)
        cid = number(c["id"], what)
    prop = number(c.get("property", 0), what)
    if "specProperty" in c:
        prop |= HAS_SPEC_PROPERTY
    if "menuId" in c:
        prop |= HAS_MENU_ID
    out = u32(ctype, what + " type") + u32(link, what + " link") + u16(cid, what + " id")
    out += u16(number(c.get("style", 0), what), what + " style")
    out += u16(number(c.get("layout", 0), what), what + " layout")
    out += text(c.get("text", ""), what + " text")
    out += text(param_text(c.get("params", []), what), what + " parameters")
    out += text(sep.join(str(d) for d in c.get("dataIds", [])), what + " data ids")
    out += u32(prop, what + " property")
    if prop & HAS_SPEC_PROPERTY:
        out += u32(number(c.get("specProperty", 0), what), what + " special property")
    if prop & HAS_MENU_ID:
        out += u16(number(c.get("menuId", 0), what), what + " menu id")
    return out


def page_record(n, sep, what):
    kind = KIND_QUEUE if n.get("kind") == "queue" else number(n.get("nodeKind", KIND_PAGE), what)
    if kind not in PAGE_KINDS:
        raise SourceError(f"{what}: kind {kind} is not a page kind")
    type_word = kind << KIND_SHIFT
    if kind == KIND_QUEUE:
        show = number(n.get("showType", 0), what)
        if show not in (0, 1):
            raise SourceError(f"{what}: showType must be 0 or 1")
        type_word |= show << 4
        type_word |= (1 if number(n.get("queueType", 1), what) == 2 else 0) << 8
    comps = n.get("components", [])
    section = b""
    if comps:
        section = u8(len(comps), what + " component count") + u8(0, what)
        for i, c in enumerate(comps):
            section += component(c, sep, f"{what} component {i}")
    out = u32(type_word, what) + u16(number(n["id"], what), what + " id")
    out += u32(0, what) + u16(number(n.get("queue", 0), what), what + " queue")
    out += u16(0, what) * 3
    out += u16(number(n.get("style", 0), what), what + " style") + u16(0, what)
    out += text(n.get("nib", ""), what + " nib") + text(n.get("text2", ""), what + " text2")
    out += u16(number(n.get("stackLevel", 0), what), what + " stack level")
    out += u16(len(section), what + " section length") + section
    return out


def menu_item(it, sep, mark, what):
    command = number(it.get("command", 0), what)
    if command not in COMMAND_NIBBLE:
        raise SourceError(f"{what}: unknown command type {command}")
    link = number(it.get("link", 0), what)
    type_word = (COMMAND_NIBBLE[command] << 28) | (link & 0xFFFF)
    if command == PAGE_LIST_COMMAND:
        second = page_list_text(it.get("pages", []), sep, mark, what)
    else:
        if "pages" in it:
            raise SourceError(f"{what}: only command type 7 carries a page list")
        second = it.get("picture", "")
    out = u16(number(it["id"], what), what + " id") + u32(type_word, what + " type")
    out += u16(number(it.get("style", 0), what), what + " style")
    out += u16(number(it.get("pageList", 0), what), what + " page list")
    out += u16(number(it.get("dataId", 0), what), what + " data id")
    out += text(it.get("text", ""), what + " text") + text(second, what + " second text")
    return out


def menu_record(n, sep, mark, what):
    items = n.get("items", [])
    section = b""
    if items:
        section = u8(len(items), what + " item count") + u8(0, what)
        for i, it in enumerate(items):
            section += menu_item(it, sep, mark, f"{what} item {i}")
    out = u32(KIND_MENU << KIND_SHIFT, what) + u16(number(n["id"], what), what + " id")
    out += text(n.get("title", ""), what + " title") + u16(0, what)
    out += u16(len(section), what + " section length") + section
    return out


def colour(c, what):
    if not (isinstance(c, str) and len(c) == 7 and c[0] == "#"):
        raise SourceError(f"{what}: colours are written #RRGGBB")
    v = int(c[1:], 16)
    return bytes([(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, 0])


def build(source):
    sep = source["listSeparator"]
    mark = source["rangeMark"]
    if len(mark) != 1 or not sep:
        raise SourceError("the range mark is one character and the list separator is not empty")
    out = text(source["version"], "version")
    colours = source.get("colors", [])
    out += u16(len(colours), "colour count")
    for i, c in enumerate(colours):
        out += colour(c, f"colour {i}")
    nodes = source["nodes"]
    out += u16(len(nodes), "node count")
    seen = set()
    for i, n in enumerate(nodes):
        what = f"node {i} ({n.get('id')})"
        if n["id"] in seen:
            raise SourceError(f"{what}: node id used twice")
        seen.add(n["id"])
        if n.get("kind") == "menu":
            out += menu_record(n, sep, mark, what)
        else:
            out += page_record(n, sep, what)
    return out


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    output, folder = argv[0], argv[1]
    source_path = argv[2] if len(argv) == 3 else os.path.join(folder, "sources", "resource.json")
    with open(source_path, encoding="utf-8") as f:
        source = json.load(f)
    try:
        data = build(source)
    except (SourceError, KeyError) as e:
        sys.exit(f"{source_path}: {e}")
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    temporary = output + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, output)


if __name__ == "__main__":
    main(sys.argv[1:])
