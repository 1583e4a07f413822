"""The pictures of the message centre: the day header strip msgCenter_Title_bg.png, 20 points high, a
dark slate gradient stretched by the page over the row's width (cap 4); and the pushed-news reader's bar
buttons, 31 by 31 points: a rounded, slightly lighter face with a thin light border on the navigation bar
and a white glyph (a small and a large "A" for the text size, chevrons up and down for the previous and
next article); pressed, the face is lighter still."""
import math

from ui_pictures import coverage, rounded_box


def title_strip():
    width, height = 9, 20
    top, bottom = (112, 124, 140), (78, 88, 102)
    rows = []
    for y in range(height):
        share = y / (height - 1)
        colour = tuple(round(top[i] + (bottom[i] - top[i]) * share) for i in range(3)) + (255,)
        rows.append([colour] * width)
    return rows


BUTTON_SIZE, BUTTON_CORNER, BUTTON_BORDER = 31, 6.0, 1.0
FACE = {False: (255, 255, 255, 40), True: (255, 255, 255, 110)}
EDGE = (255, 255, 255, 150)
GLYPH = (255, 255, 255)
STROKE = 2.2


def _segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def _letter_a(left, bottom, height):
    """The strokes of a capital A standing on bottom, its left foot at left: two legs and the bar."""
    half = height * 0.42
    top = (left + half, bottom - height)
    bar = 0.38
    bar_y = bottom - height * bar
    return [(left, bottom) + top, top + (left + 2 * half, bottom),
            (left + half * bar, bar_y, left + 2 * half - half * bar, bar_y)]


def _glyph_segments(kind):
    if kind == "font":
        return _letter_a(5.5, 23.0, 10.0) + _letter_a(14.0, 23.5, 15.0)
    mid = BUTTON_SIZE / 2
    if kind == "up":
        return [(9.5, 19.0, mid, 11.5), (mid, 11.5, 21.5, 19.0)]
    return [(9.5, 12.0, mid, 19.5), (mid, 19.5, 21.5, 12.0)]


def bar_button(kind, pressed):
    outer = rounded_box(BUTTON_SIZE, BUTTON_SIZE, BUTTON_CORNER, 0.5)
    inner = rounded_box(BUTTON_SIZE, BUTTON_SIZE, BUTTON_CORNER, 0.5 + BUTTON_BORDER)
    segments = _glyph_segments(kind)

    def glyph(px, py):
        return min(_segment_distance(px, py, *s) for s in segments) <= STROKE / 2

    face = FACE[pressed]
    rows = []
    for y in range(BUTTON_SIZE):
        row = []
        for x in range(BUTTON_SIZE):
            o, i, g = coverage(outer, x, y), coverage(inner, x, y), coverage(glyph, x, y)
            # Border where the outline is and the inner face is not, then the glyph over the face.
            base_alpha = (o - i) * EDGE[3] + i * face[3]
            alpha = g * 255 + (1 - g) * base_alpha
            row.append(GLYPH + (round(min(255.0, alpha)),))
        rows.append(row)
    return rows


PICTURES = {"msgCenter_Title_bg.png": title_strip}
for _kind in ("font", "up", "down"):
    PICTURES["pushNews_%s.png" % _kind] = (lambda k: lambda: bar_button(k, False))(_kind)
    PICTURES["pushNews_%s_pressed.png" % _kind] = (lambda k: lambda: bar_button(k, True))(_kind)
