#!/usr/bin/env python3
"""Writes the seed corpora of answer_reception_fuzz (answer_reception/: whole received packets, one of each
answer kind, cipher and head form, a few broken ones) and answer_text_fuzz (answer_text/: text and control
pages). The file answers wrap seeds of the answer-file corpora as they stand.
Run: python3 fuzz/corpus/answer_reception.py"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def units(text):
    return text.encode("utf-16-le")


def text_page(title, text, flag=None, text_id=0):
    out = struct.pack("<H", len(title)) + units(title) + struct.pack("<H", len(text)) + units(text)
    if flag is not None:
        out += struct.pack("<h", flag)
        if flag:
            out += struct.pack("<i", text_id)
    return out


def ctrl_page(count, focus, records):
    out = bytes([count, focus])
    for cid, ctype, colour, text in records:
        out += struct.pack("<HIBH", cid, ctype, colour, len(text)) + units(text)
    return out


def packet(kind, data, instance=10001, packet_id=7, page=2205, text=b"", head_length=28, data_length=None):
    if data_length is None:
        data_length = len(data)
    head = struct.pack("<HIIHIII", head_length, packet_id, kind, instance, data_length, page, len(text))
    if head_length >= 28:
        head += struct.pack("<HH", 0, 0)
    return head + text + data


def invert(data):
    return bytes(b ^ 0xFF for b in data)


def read(*parts):
    with open(os.path.join(HERE, *parts), "rb") as f:
        return f.read()


def write(folder, name, data):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


page = text_page("T", "hello", 1, 1000)
controls = ctrl_page(2, 1, [(5, 0x10000000, 2, "OK"), (6, 0x50000000, 255, "")])
reception = {
    "text": packet(1, page),
    "text_inverted": packet(0x30000001, invert(page)),
    "text_3des": packet(0x10000001, page + bytes(3)),
    "text_timed": packet(0x91, page),
    "text_old_head": packet(1, page, head_length=24),
    "text_with_text_part": packet(1, page, text=b"req"),
    "ctrl": packet(3, controls),
    "xml_user_name": packet(9, b'<u ckmobile="139" ckemail="bob@x.cn"/>', instance=2050),
    "xml_kline": packet(9, b"<k/>", instance=7),
    "json": packet(11, b'{"a":1}'),
    "resource": packet(7, b"update"),
    "upload_interval": packet(0x09000000, b"", page=30),
    "table_file": packet(0, read("answer_table", "transposed_table.tb")),
    "table_packed": packet(0, read("answer_unpack", "table_prices")),
    "pushed": packet(1, page, packet_id=0xFFFFFFFF),
    "truncated": packet(1, page, data_length=len(page) + 9),
    "menu": packet(2, page),
}
for name, data in reception.items():
    write("answer_reception", name, data)

texts = {
    "page_plain": text_page("title", "text"),
    "page_flag0": text_page("", "x", 0),
    "page_id": text_page("T", "body", 1, 3000),
    "page_overrun": struct.pack("<H", 40) + units("ab"),
    "ctrl_two": controls,
    "ctrl_short": ctrl_page(3, 0, [(1, 0, 1, "A")]),
}
for name, data in texts.items():
    write("answer_text", name, data)
