"""The trading login page's pictures: the check box (20 by 20 points, an empty grey-bordered box, and the
same with a red tick), the branch row's face (white, a light grey one while pressed) and the login button's
face (red, a darker one while pressed), both rounded and stretching at their middle column and row, and the
number pad's pressed DONE key of the binding alert.
"""
import math

from ui_pictures import coverage

CHECK_SIDE, CHECK_RADIUS = 20, 3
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


def _near_tick(px, py):
    # Two strokes: down from (4.5, 10) to (8.5, 14.5), then up to (15.5, 5).
    def dist(ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - (ax + t * dx), py - (ay + t * dy))
    return min(dist(4.5, 10, 8.5, 14.5), dist(8.5, 14.5, 15.5, 5)) <= 1.6


def check_box(checked):
    rows = []
    for y in range(CHECK_SIDE):
        row = []
        for x in range(CHECK_SIDE):
            outer = coverage(lambda px, py: _inside_rounded(px, py, CHECK_SIDE, CHECK_SIDE, CHECK_RADIUS), x, y)
            inner = coverage(
                lambda px, py: _inside_rounded(px - 1.5, py - 1.5, CHECK_SIDE - 3, CHECK_SIDE - 3, CHECK_RADIUS - 1), x, y)
            colour = [round(140 + (255 - 140) * inner)] * 3
            if checked:
                tick = coverage(_near_tick, x, y)
                colour = [round(colour[0] + (200 - colour[0]) * tick), round(colour[1] * (1 - tick) + 20 * tick),
                          round(colour[2] * (1 - tick) + 20 * tick)]
            row.append(tuple(colour) + (round(255 * outer),))
        rows.append(row)
    return rows
