#!/usr/bin/env python3
"""Writes the seed corpus of answer_unpack_fuzz into answer_unpack/: bare 3LC streams and small packed
table and curve files. The packer here is written apart from the client's, so the seeds also check that
the two agree on the code. Run: python3 fuzz/corpus/answer_unpack.py"""
import os
import random
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "answer_unpack")


class Bits:
    def __init__(self, out):
        self.out = out
        self.reserve()

    def reserve(self):
        self.flag_at = len(self.out)
        self.out.append(0)
        self.used = 0

    def bit(self, b):
        if b:
            self.out[self.flag_at] |= 0x80 >> self.used
        self.used += 1
        if self.used == 8:
            self.reserve()

    def bits(self, text):
        for c in text:
            self.bit(c == "1")

    def count(self, n):
        if n < 0x80:
            self.out.append(n)
        else:
            self.out += bytes([0x80 + (n >> 8), n & 0xFF])

    def extension(self, extra):
        codes = ["0", "100", "101", "110", "111000", "111001", "111010", "111011", "111100", "111101", "111110"]
        if extra < 11:
            self.bits(codes[extra])
            return
        self.bits("111111")
        extra -= 11
        while extra >= 0x7FFF:
            self.count(0x7FFF)
            extra -= 0x7FFF
        self.count(extra)


def pack_stream(data):
    out = bytearray(struct.pack(">I", len(data)))
    w = Bits(out)
    out.append(data[0])
    cur, i = data[0], 1
    while i < len(data):
        run = 1
        while i + run < len(data) and data[i + run] == data[i]:
            run += 1
        if data[i] == cur:
            w.bits("11")
            w.extension(run - 1)
        elif run >= 3:
            w.bits("10")
            out.append(data[i])
            cur = data[i]
            w.extension(run - 2)
        else:
            w.bit(0)
            pair = data[i:i + 2] if i + 1 < len(data) else bytes([data[i], 0])
            out += pair
            cur = pair[1]
            run = 2
        i += run
    return bytes(out)


def packed_file(signature, records, head_extra=b""):
    count = len(records)
    size = len(records[0]) if records else 8
    head_size = 24 + len(head_extra)
    head = signature.ljust(6, b"\0") + struct.pack("<IIiHHH", count, 0, 0, head_size, size, 0) + head_extra
    planes = bytes(r[i] for i in range(size) for r in records)
    stream = pack_stream(planes) if planes else b"\0\0\0\0\0\0"
    return head + struct.pack("<I", len(stream)) + stream


def main():
    os.makedirs(HERE, exist_ok=True)
    rnd = random.Random(1)
    seeds = {
        "stream_literal": bytes.fromhex("0000000300414243"),
        "stream_run": bytes.fromhex("00000005f041"),
        "stream_flag_refill": bytes.fromhex("00000012ff410005"),
        "stream_counted": bytes.fromhex("0001000cff4100ffffffff01"),
        "stream_mixed": pack_stream(bytes(rnd.choice(b"AAAAB\0\xff") for _ in range(300))),
    }
    prices = [bytes([0x41, 0x42, i & 0xFF, 0, 0, 0x10 + i // 3, 0x20, 0x0F]) for i in range(40)]
    seeds["table_prices"] = packed_file(b"tb3.0", prices)
    seeds["table_head_items"] = packed_file(b"tb3.1", prices[:5], bytes(range(16)))
    bars = [struct.pack("<iiI", 1000 + i, 2300000 + i * 7, 0x80000000 if i % 9 == 0 else i) for i in range(64)]
    seeds["curve_bars"] = packed_file(b"cv3.0", bars)
    seeds["table_empty"] = packed_file(b"tb3.0", [])
    seeds["table_long_run"] = packed_file(b"tb3.0", [bytes(4)] * 9000)
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
