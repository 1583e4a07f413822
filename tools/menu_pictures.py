"""The cell pictures of the page drop-down menu: a dark cell for an entry at rest, the brand's red for an
entry pressed or flashing its prompt mark, and a grey cell for the overlay entry that does not work for
the stock shown ("DPQYB_Menu_Disable.png").

Cells are 21 by 21 points with 5-point rounded corners and a one-point border; buttons stretch them at
their middle column and row, so the corners keep their size at any cell size.
"""
import math

SIZE, CORNER, SAMPLES = 21, 5, 4
FACES = {
    "normal": ((64, 70, 82), (46, 51, 60), (96, 104, 118)),
    "pressed": ((206, 40, 28), (150, 6, 0), (110, 0, 0)),
    "disabled": ((92, 92, 92), (78, 78, 78), (60, 60, 60)),
}


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def rounded(inset):
    r = max(0.0, CORNER - inset)
    lo, hi = inset, SIZE - inset

    def inside(px, py):
        if not (lo <= px <= hi and lo <= py <= hi):
            return False
        cx = min(max(px, lo + r), hi - r)
        cy = min(max(py, lo + r), hi - r)
        return math.hypot(px - cx, py - cy) <= r

    return inside


def coverage(inside, x, y):
    hits = sum(inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
               for sy in range(SAMPLES) for sx in range(SAMPLES))
    return hits / (SAMPLES * SAMPLES)


def cell(kind):
    top, bottom, border = FACES[kind]
    outer, inner = rounded(0.0), rounded(1.0)
    rows = []
    for y in range(SIZE):
        face = blend(top, bottom, y / (SIZE - 1))
        row = []
        for x in range(SIZE):
            alpha = coverage(outer, x, y)
            mix = blend(border, face, coverage(inner, x, y) / alpha) if alpha else face
            row.append(mix + (round(255 * alpha),))
        rows.append(row)
    return rows
