"""The pictures of the index quote head and the quote dialogs and news list: the head's detail button
background ("JianBaoJiaBg.png", a light rounded cell stretched at its middle column and row), the quote
dialogs' close button (a grey disc with a white cross, darker while pressed) and the news list's
next-page button ("show_next.png", a pale rounded cell, "show_next_pressed.png" a grey one while pressed;
both stretched at their middle column and row).
"""
import math

from ui_pictures import blend, coverage, rounded_box

CELL_SIZE, CELL_CORNER = 21, 5
CELL_TOP, CELL_BOTTOM, CELL_BORDER = (250, 250, 252), (226, 230, 236), (176, 182, 192)
CLOSE_SIZE = 28
CLOSE_FACE = {False: (120, 126, 136), True: (80, 84, 92)}
CLOSE_MARK = (255, 255, 255)
NEXT_FACES = {False: ((246, 247, 249), (232, 235, 239), (196, 200, 208)),
              True: ((150, 156, 166), (120, 126, 136), (100, 104, 112))}


def detail_button():
    return _cell(CELL_TOP, CELL_BOTTOM, CELL_BORDER)


def _cell(top, bottom, border):
    outer, inner = rounded_box(CELL_SIZE, CELL_SIZE, CELL_CORNER, 0.0), rounded_box(CELL_SIZE, CELL_SIZE, CELL_CORNER, 1.0)
    rows = []
    for y in range(CELL_SIZE):
        face = blend(top, bottom, y / (CELL_SIZE - 1))
        row = []
        for x in range(CELL_SIZE):
            alpha = coverage(outer, x, y)
            mix = blend(border, face, coverage(inner, x, y) / alpha) if alpha else face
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


def next_button(pressed):
    return _cell(*NEXT_FACES[pressed])
