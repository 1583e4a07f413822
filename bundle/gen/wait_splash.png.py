#!/usr/bin/env python3
"""Writes wait_splash.png, the picture the window shows while the app starts.

usage: wait_splash.png.py OUTPUT BUNDLE_SOURCE_FOLDER

A plain branded picture of 320 by 480 points: the brand's deep red fading to a darker red, a light
band with a small rising candlestick chart in the middle, and a thin line near the foot. Drawn with
rectangles only, so it needs nothing beyond zlib and struct.
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 320, 480
BRAND = (158, 3, 0)
DARK = (70, 0, 0)
BAND = (250, 244, 240)
RISE = (200, 30, 20)
FALL = (20, 130, 60)

# Candles on the band: (x, open, close, low, high) in band-relative y, 0 at the band's top.
CANDLES = [
    (70, 70, 54, 78, 46),
    (100, 56, 62, 68, 50),
    (130, 60, 40, 66, 34),
    (160, 42, 48, 54, 36),
    (190, 46, 28, 52, 22),
    (220, 30, 34, 40, 24),
    (250, 32, 14, 38, 8),
]
BAND_TOP, BAND_HEIGHT = 180, 90


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def picture():
    rows = []
    for y in range(HEIGHT):
        rows.append([blend(BRAND, DARK, y / (HEIGHT - 1))] * WIDTH)

    def fill(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(HEIGHT, y1)):
            row = rows[y]
            for x in range(max(0, x0), min(WIDTH, x1)):
                row[x] = colour

    fill(0, BAND_TOP, WIDTH, BAND_TOP + BAND_HEIGHT, BAND)
    for x, open_, close, low, high in CANDLES:
        colour = RISE if close < open_ else FALL
        fill(x, BAND_TOP + high, x + 2, BAND_TOP + low, colour)
        top, bottom = sorted((open_, close))
        fill(x - 7, BAND_TOP + top, x + 9, BAND_TOP + max(bottom, top + 2), colour)
    fill(40, 430, WIDTH - 40, 432, BAND)
    return rows


def png(rows):
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    output, _ = argv
    with open(output, "wb") as f:
        f.write(png(picture()))


if __name__ == "__main__":
    main(sys.argv[1:])
