"""The keep-online dial's pictures: the panel's top and bottom edges, the confirm button's face, the bar's
round ends, its grey and blue parts, and the pin (a white knob with a blue ring inside a clear margin).
"""
import math

from ui_pictures import coverage

GROUND = (221, 217, 214)
GREY = (176, 172, 168)
BLUE = (57, 122, 180)


def _blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def header():
    """A thin darker line over the panel's top edge, fading downwards."""
    rows = []
    for y in range(4):
        alpha = round(90 * (1 - y / 4))
        rows.append([(120, 116, 112, alpha)] * 320)
    return rows


def footer():
    """The panel's bottom edge: its ground fading into a soft shadow."""
    rows = []
    for y in range(8):
        t = y / 7
        colour = _blend(GROUND, (150, 146, 142), t)
        rows.append([colour + (round(255 * (1 - t * 0.8)),)] * 320)
    return rows


def _round_face(width, height, radius, top, bottom, border):
    def inside(px, py, w, h, r):
        cx = min(max(px, r), w - r)
        cy = min(max(py, r), h - r)
        return math.hypot(px - cx, py - cy) <= r

    rows = []
    for y in range(height):
        fill = _blend(top, bottom, y / (height - 1))
        row = []
        for x in range(width):
            outer = coverage(lambda px, py: inside(px, py, width, height, radius), x, y)
            inner = coverage(lambda px, py: inside(px - 1, py - 1, width - 2, height - 2, radius - 1), x, y)
            row.append(_blend(border, fill, inner) + (round(255 * outer),))
        rows.append(row)
    return rows


def confirm():
    """The confirm button: a light rounded face (its title is black)."""
    return _round_face(100, 36, 8, (252, 252, 252), (226, 224, 222), (160, 156, 152))


def banner(colour):
    """A part of the bar: 6 points high, a shade lighter at its top."""
    return [[_blend(colour, (255, 255, 255), 0.25 if y == 0 else 0.0) + (255,)] for y in range(6)]


def spot(colour):
    """A round end of the bar: a 12-point disc."""
    rows = []
    for y in range(12):
        row = []
        for x in range(12):
            a = coverage(lambda px, py: math.hypot(px - 6, py - 6) <= 6, x, y)
            row.append(colour + (round(255 * a),))
        rows.append(row)
    return rows


def pin():
    """The pin: a 22-point white knob with a blue ring, centred in 34 by 34 points."""
    rows = []
    for y in range(34):
        row = []
        for x in range(34):
            d = lambda px, py: math.hypot(px - 17, py - 17)
            outer = coverage(lambda px, py: d(px, py) <= 11, x, y)
            ring = coverage(lambda px, py: d(px, py) <= 11 and d(px, py) >= 8.5, x, y)
            colour = _blend((255, 255, 255), BLUE, ring)
            row.append(colour + (round(255 * outer),))
        rows.append(row)
    return rows
