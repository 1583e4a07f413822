"""The settings pages' pictures: the about page's contact marks ("tel_aboult.png" a handset, "email_aboult.png"
an envelope, "wap_aboult.png" a globe; 28 by 28, blue on clear) and the recommended-apps icon placeholder
("recommend_default.png", 56 by 56, a grey rounded face with a lighter square in the middle).
"""
import math

from ui_pictures import coverage

BLUE = (43, 97, 185)
SIZE = 28


def _mark(inside):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            a = coverage(inside, x, y)
            row.append(BLUE + (round(255 * a),))
        rows.append(row)
    return rows


def _tel(px, py):
    # A handset: two ear pieces joined by a bar along the diagonal.
    d = abs((px - 14) + (py - 14)) / math.sqrt(2)
    along = ((px - 14) - (py - 14)) / math.sqrt(2)
    bar = d < 2.6 and abs(along) < 9
    ear = min(math.hypot(px - 7, py - 7), math.hypot(px - 21, py - 21)) < 4.5
    return bar or ear


def _mail(px, py):
    inside = 4 <= px <= 24 and 7 <= py <= 21
    edge = inside and (px < 5.6 or px > 22.4 or py < 8.6 or py > 19.4)
    flap = inside and abs((py - 7) - abs(px - 14) * 0.55) < 1.1
    return edge or flap


def _wap(px, py):
    r = math.hypot(px - 14, py - 14)
    ring = 9 < r < 11
    meridian = r < 10 and abs(px - 14) < 1.0
    equator = r < 10 and abs(py - 14) < 1.0
    return ring or meridian or equator


def _placeholder():
    w = h = 56
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            a = coverage(lambda px, py: math.hypot(px - min(max(px, 8), w - 8), py - min(max(py, 8), h - 8)) <= 8,
                         x, y)
            mid = 18 <= x <= 38 and 18 <= y <= 38
            colour = (236, 238, 241) if mid else (196, 200, 206)
            row.append(colour + (round(255 * a),))
        rows.append(row)
    return rows


PICTURES = {
    "tel_aboult.png": lambda: _mark(_tel),
    "email_aboult.png": lambda: _mark(_mail),
    "wap_aboult.png": lambda: _mark(_wap),
    "recommend_default.png": _placeholder,
}
