"""The pictures of the index quote head and the quote dialogs and news list: the head's detail button
background ("JianBaoJiaBg.png", a light rounded cell stretched at its middle column and row), the quote
dialogs' close button (a grey disc with a white cross, darker while pressed) and the news list's
next-page mark ("show_next.png", a grey chevron pointing down).
"""
import math

from ui_pictures import blend, coverage, rounded_box

CELL_SIZE, CELL_CORNER = 21, 5
CELL_TOP, CELL_BOTTOM, CELL_BORDER = (250, 250, 252), (226, 230, 236), (176, 182, 192)
CLOSE_SIZE = 28
CLOSE_FACE = {False: (120, 126, 136), True: (80, 84, 92)}
CLOSE_MARK = (255, 255, 255)
NEXT_WIDTH, NEXT_HEIGHT = 16, 10
NEXT_COLOUR = (140, 146, 156)


def detail_button():
    outer, inner = rounded_box(CELL_SIZE, CELL_SIZE, CELL_CORNER, 0.0), rounded_box(CELL_SIZE, CELL_SIZE, CELL_CORNER, 1.0)
    rows = []
    for y in range(CELL_SIZE):
        face = blend(CELL_TOP, CELL_BOTTOM, y / (CELL_SIZE - 1))
        row = []
        for x in range(CELL_SIZE):
            alpha = coverage(outer, x, y)
            mix = blend(CELL_BORDER, face, coverage(inner, x, y) / alpha) if alpha else face
            row.append(mix + (round(255 * alpha),))
        rows.append(row)
    return rows


def close_button(pressed):
    s, r, bar = CLOSE_SIZE, CLOSE_SIZE / 2, 2.2
    face = CLOSE_FACE[pressed]

    def disc(px, py):
        return math.hypot(px - r, py - r) <= r - 1

    def cross(px, py):
        u, v = px - r, py - r
        near = abs(u) <= r * 0.42 and abs(v) <= r * 0.42
        return near and (abs(u - v) <= bar / math.sqrt(2) * 1.4 or abs(u + v) <= bar / math.sqrt(2) * 1.4)

    rows = []
    for y in range(s):
        row = []
        for x in range(s):
            alpha = coverage(disc, x, y)
            colour = blend(face, CLOSE_MARK, coverage(cross, x, y))
            row.append(colour + (round(255 * alpha),))
        rows.append(row)
    return rows


def next_page_mark():
    w, h, t = NEXT_WIDTH, NEXT_HEIGHT, 2.0

    def chevron(px, py):
        # Two strokes meeting at the bottom middle.
        u = abs(px - w / 2)
        line = h - 1.5 - u * (h - 3) / (w / 2 - 1)
        return u <= w / 2 - 1 and abs(py - line) <= t / 2 + 0.3

    return [[NEXT_COLOUR + (round(255 * coverage(chevron, x, y)),) for x in range(w)] for y in range(h)]
