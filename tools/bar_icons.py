"""The small pictures of the tab bar and the page menu button, drawn with filled shapes on a transparent
square and written as RGBA PNGs with zlib and struct only. Each bundle/gen/<name>.png.py calls write()."""
import math
import os
import struct
import sys
import zlib

SIZE = 30
LIGHT = (230, 230, 230, 255)
ACCENT = (230, 60, 40, 255)


def _inside_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def _home(x, y):
    return _inside_polygon(x, y, [(15, 3), (28, 14), (2, 14)]) or (6 <= x <= 24 and 14 <= y <= 27)


def _market(x, y):
    bars = [(4, 18), (11, 10), (18, 14), (25, 5)]
    return any(left <= x <= left + 4 and top <= y <= 27 for left, top in bars)


def _star(x, y):
    points = []
    for k in range(10):
        r = 13 if k % 2 == 0 else 5.5
        a = -math.pi / 2 + k * math.pi / 5
        points.append((15 + r * math.cos(a), 15 + r * math.sin(a)))
    return _inside_polygon(x, y, points)


def _coin(x, y):
    d = math.hypot(x - 15, y - 15)
    return d <= 12 and not (8 <= d <= 9.5)


def _news(x, y):
    return 4 <= x <= 26 and any(top <= y <= top + 2 for top in (5, 11, 17, 23))


def _menu(x, y):
    return math.hypot(x - 15, y - 15) <= 13 and not (8 <= x <= 22 and any(t <= y <= t + 1 for t in (9, 14, 19)))


SHAPES = {
    "tab_home": (_home, LIGHT),
    "tab_market": (_market, LIGHT),
    "tab_selfstock": (_star, LIGHT),
    "tab_trade": (_coin, LIGHT),
    "tab_news": (_news, LIGHT),
    "qhl_logo_menu": (_menu, LIGHT),
    "qhl_logo_menu_pressed": (_menu, ACCENT),
}


def _png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write(output):
    name = os.path.basename(output)[: -len(".png")]
    shape, colour = SHAPES[name]
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row.extend(colour if shape(x + 0.5, y + 0.5) else (0, 0, 0, 0))
        rows.append(row)
    with open(output, "wb") as f:
        f.write(_png(rows))


if __name__ == "__main__":
    write(sys.argv[1])
