"""The trading login page's pictures: the branch row's face (white, a light grey one while pressed) and the
login button's face (red, a darker one while pressed), both rounded and stretching at their middle column
and row.
"""
import math

from ui_pictures import coverage

FACE_WIDTH, FACE_HEIGHT, FACE_RADIUS = 30, 44, 8
FACES = {
    "branch": ((255, 255, 255), (246, 246, 246), (190, 190, 190)),
    "branch_pressed": ((222, 222, 222), (206, 206, 206), (170, 170, 170)),
    "login": ((222, 58, 50), (178, 24, 20), (150, 20, 16)),
    "login_pressed": ((178, 24, 20), (140, 14, 12), (120, 10, 8)),
}


def _inside_rounded(px, py, w, h, r):
    cx = min(max(px, r), w - r)
    cy = min(max(py, r), h - r)
    return math.hypot(px - cx, py - cy) <= r


def face(kind):
    top, bottom, border = FACES[kind]
    rows = []
    for y in range(FACE_HEIGHT):
        t = y / (FACE_HEIGHT - 1)
        fill = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        row = []
        for x in range(FACE_WIDTH):
            outer = coverage(lambda px, py: _inside_rounded(px, py, FACE_WIDTH, FACE_HEIGHT, FACE_RADIUS), x, y)
            inner = coverage(
                lambda px, py: _inside_rounded(px - 1, py - 1, FACE_WIDTH - 2, FACE_HEIGHT - 2, FACE_RADIUS - 1), x, y)
            colour = tuple(round(border[i] + (fill[i] - border[i]) * inner) for i in range(3))
            row.append(colour + (round(255 * outer),))
        rows.append(row)
    return rows
