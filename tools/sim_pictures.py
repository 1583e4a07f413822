#!/usr/bin/env python3
"""Writes the pictures vz-sim serves as a C++ header: the home screen's advert banner (640 by 100, a
picture of 320 by 50 points at twice the scale) and the user's avatar (60 by 60), as a broker's servers
would send them.

usage: sim_pictures.py OUTPUT.h
"""
import math
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import home_pictures as home  # noqa: E402

WHITE = (255, 255, 255)
GOLD = (250, 200, 60)


def advert_banner(width=640, height=100):
    """A deep red field turning orange, a gold coin at the left, rising bars and a trend line to the right."""
    rows = [[home.blend((150, 12, 10), (235, 95, 30), x / (width - 1)) for x in range(width)] for y in range(height)]
    coin = home.ring(0.5, 0.5, 0.42, 0.12)
    for y in range(10, 90):
        for x in range(30, 110):
            u, v = (x - 30) / 80, (y - 10) / 80
            if math.hypot(u - 0.5, v - 0.5) <= 0.46:
                rows[y][x] = home.blend(rows[y][x], GOLD, 0.95)
            if coin(u, v):
                rows[y][x] = home.blend(rows[y][x], (200, 140, 20), 0.9)
    # A yuan-like mark on the coin: two bars and a stem.
    for y in range(34, 74):
        for x in range(67, 73):
            rows[y][x] = (150, 90, 10)
    for y0 in (44, 56):
        for y in range(y0, y0 + 5):
            for x in range(54, 86):
                rows[y][x] = (150, 90, 10)
    for i in range(14):
        x0 = 170 + i * 30
        top = 86 - 8 - i * 4 - (10 if i % 3 == 1 else 0)
        for y in range(max(8, top), 88):
            for x in range(x0, x0 + 18):
                rows[y][x] = home.blend(rows[y][x], WHITE, 0.8)
    points = [(160 + i * 32, 70 - i * 4 - 6 * math.sin(i)) for i in range(15)]
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        for t in range(40):
            x = int(ax + (bx - ax) * t / 40)
            y = int(ay + (by - ay) * t / 40)
            for dy in range(-2, 3):
                if 0 <= y + dy < height and 0 <= x < width:
                    rows[y + dy][x] = GOLD
    return [[p + (255,) for p in row] for row in rows]


def avatar(size=60):
    """A person's head and shoulders on a blue disc."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            inside = math.hypot(u - 0.5, v - 0.5) <= 0.5
            head = math.hypot(u - 0.5, v - 0.38) <= 0.17
            body = math.hypot((u - 0.5) / 0.32, (v - 0.95) / 0.34) <= 1
            face = home.blend((40, 110, 200), (20, 60, 140), v)
            if head or body:
                face = (245, 232, 215) if head else (250, 250, 250)
            row.append(face + (255 if inside else 0,))
        rows.append(row)
    return rows


def png_bytes(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def array(name, data):
    lines = [", ".join("0x%02x" % b for b in data[i:i + 20]) for i in range(0, len(data), 20)]
    return "inline constexpr unsigned char %s[] = {\n    %s};\n" % (name, ",\n    ".join(lines))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    text = ("// Made by tools/sim_pictures.py: the PNG pictures vz-sim serves.\n#pragma once\n\n" +
            array("kSimAdvertBannerPng", png_bytes(advert_banner())) + "\n" +
            array("kSimAvatarPng", png_bytes(avatar())))
    with open(sys.argv[1], "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
