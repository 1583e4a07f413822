"""The pictures of the stock search page: the key pad's command key faces (60 by 48 points, a light grey
rounded face, darker while pressed; they stretch at column 29), the one-point split line between the
prefix rows, and the row's add-to-self-selected button (24 points, a red disc with a white plus).
"""
import math

from ui_pictures import coverage, marked_disc

KEY_WIDTH, KEY_HEIGHT, KEY_RADIUS = 60, 48, 6
KEY_FACE = {False: (214, 218, 224), True: (150, 158, 170)}
LINE_COLOUR = (200, 204, 210)
ADD_SIZE = 24
ADD_FACE = (206, 40, 28)
ADD_MARK = (255, 255, 255)


def _rounded(px, py, w, h, r):
    cx = min(max(px, r), w - r)
    cy = min(max(py, r), h - r)
    return math.hypot(px - cx, py - cy) <= r


def key_face(pressed):
    face = KEY_FACE[pressed]
    return [[face + (round(255 * coverage(lambda px, py: _rounded(px, py, KEY_WIDTH, KEY_HEIGHT, KEY_RADIUS), x, y)),)
             for x in range(KEY_WIDTH)] for y in range(KEY_HEIGHT)]


def split_line():
    return [[LINE_COLOUR + (255,) for _ in range(12)]]


def add_button():
    s, r, bar = ADD_SIZE, ADD_SIZE / 2, 2.0

    def mark(px, py):
        return (abs(py - r) <= bar / 2 and abs(px - r) <= r * 0.5) or (abs(px - r) <= bar / 2 and abs(py - r) <= r * 0.5)

    return marked_disc(s, ADD_FACE, ADD_MARK, mark)
