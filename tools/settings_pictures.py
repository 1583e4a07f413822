"""The pictures of the indicator settings pages: the number pad's DONE key face (105 by 53 points, the pad's
bottom-left key; a blue face, a lighter one while pressed) and the parameter row's delete button face (47 by
29 points, a red rounded face that stretches at its middle column).
"""
import math

from ui_pictures import coverage

DONE_WIDTH, DONE_HEIGHT, DONE_RADIUS = 105, 53, 5
DONE_FACE = {False: ((64, 120, 214), (30, 80, 176)), True: ((122, 166, 236), (84, 130, 214))}
DELETE_WIDTH, DELETE_HEIGHT, DELETE_RADIUS = 47, 29, 6
DELETE_FACE = ((226, 70, 60), (184, 32, 26))


def _inside_rounded(px, py, w, h, r):
    cx = min(max(px, r), w - r)
    cy = min(max(py, r), h - r)
    return math.hypot(px - cx, py - cy) <= r


def _face(w, h, r, top, bottom, inset=0):
    rows = []
    for y in range(h):
        t = y / max(1, h - 1)
        colour = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        row = []
        for x in range(w):
            a = coverage(lambda px, py: _inside_rounded(px - inset, py - inset, w - 2 * inset, h - 2 * inset, r), x, y)
            row.append(colour + (round(255 * a),))
        rows.append(row)
    return rows


def done_key(pressed):
    top, bottom = DONE_FACE[pressed]
    return _face(DONE_WIDTH, DONE_HEIGHT, DONE_RADIUS, top, bottom, inset=1)


def delete_button():
    top, bottom = DELETE_FACE
    return _face(DELETE_WIDTH, DELETE_HEIGHT, DELETE_RADIUS, top, bottom)
