"""The pictures of the price-warning pages, drawn from boxes, circles and triangles.

Tabs, buttons and strips are narrow faces stretched by the pages at their left cap (tab 16, add button 4,
row buttons 7, save buttons 5, price strip 4, tip strip 3). The number pad's "." key is 103 by 53 points
(the pad's empty bottom-left key with a dot), the hide key 60 by 25 (a tab above the keyboard with a
down chevron). The percent rows' arrows are 12 by 16 (red up, green down); the check box 30 by 30.
"""
import math

SAMPLES = 3


def _canvas(width, height, fill=(0, 0, 0, 0)):
    return [[fill for _ in range(width)] for _ in range(height)]


def _blend(under, over, share):
    if share <= 0:
        return under
    alpha = over[3] / 255 * share
    out_a = alpha + under[3] / 255 * (1 - alpha)
    if out_a <= 0:
        return (0, 0, 0, 0)
    rgb = tuple(round((over[i] * alpha + under[i] * under[3] / 255 * (1 - alpha)) / out_a) for i in range(3))
    return rgb + (round(out_a * 255),)


def _paint(rows, inside):
    for y, row in enumerate(rows):
        for x in range(len(row)):
            hits = {}
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    if c:
                        hits[c] = hits.get(c, 0) + 1
            for c, n in hits.items():
                row[x] = _blend(row[x], c, n / (SAMPLES * SAMPLES))
    return rows


def _box(left, top, width, height, radius):
    def inside(x, y):
        cx = min(max(x, left + radius), left + width - radius)
        cy = min(max(y, top + radius), top + height - radius)
        return math.hypot(x - cx, y - cy) <= radius and left <= x <= left + width and top <= y <= top + height
    return inside


def _gradient(top, bottom, height, y):
    t = min(max(y / max(height - 1, 1), 0), 1)
    return tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)


def face(width, height, radius, top, bottom, border=None):
    """A rounded face in a vertical gradient, with a one-point border when given."""
    rows = _canvas(width, height)
    outer = _box(0, 0, width, height, radius)
    inner = _box(1, 1, width - 2, height - 2, max(radius - 1, 0))

    def inside(x, y):
        if border and outer(x, y) and not inner(x, y):
            return border + (255,)
        return _gradient(top, bottom, height, y) if outer(x, y) else None
    return _paint(rows, inside)


def tab(selected):
    if selected:
        return face(40, 40, 0, (255, 255, 255), (240, 241, 244), border=(200, 40, 30))
    return face(40, 40, 0, (226, 228, 232), (206, 209, 214), border=(190, 193, 198))


def add_button(pressed):
    return face(20, 38, 5, (214, 48, 36) if not pressed else (168, 30, 22), (176, 26, 18) if not pressed else (136, 20, 14))


def row_button():
    return face(16, 34, 5, (252, 252, 252), (222, 224, 228), border=(168, 172, 180))


def save_button(pressed):
    top, bottom = ((226, 72, 40), (190, 40, 20)) if not pressed else ((180, 50, 28), (150, 30, 14))
    return face(12, 40, 5, top, bottom)


def price_strip():
    return face(10, 60, 0, (255, 255, 255), (236, 238, 242))


def tip_strip():
    return face(8, 34, 0, (255, 248, 224), (250, 238, 200))


def point_key():
    rows = face(103, 53, 5, (252, 252, 252), (218, 220, 224), border=(160, 164, 170))
    return _paint(rows, lambda x, y: (30, 30, 30, 255) if math.hypot(x - 51.5, y - 36) <= 3.5 else None)


def hide_key(pressed):
    top, bottom = ((110, 116, 128), (82, 88, 100)) if not pressed else ((70, 74, 84), (52, 56, 66))
    rows = face(60, 25, 4, top, bottom)

    def chevron(x, y):
        d = min(_seg(x, y, 22, 9, 30, 16), _seg(x, y, 30, 16, 38, 9))
        return (255, 255, 255, 255) if d <= 1.4 else None
    return _paint(rows, chevron)


def _seg(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def _triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


def arrow(up):
    rows = _canvas(12, 16)
    colour = (230, 30, 30, 255) if up else (54, 134, 0, 255)
    head = _triangle((6, 1), (0.5, 8), (11.5, 8)) if up else _triangle((6, 15), (0.5, 8), (11.5, 8))
    shaft = _box(4, 7, 4, 8, 0) if up else _box(4, 1, 4, 8, 0)
    return _paint(rows, lambda x, y: colour if head(x, y) or shaft(x, y) else None)


def check_box(on):
    rows = face(30, 30, 5, (255, 255, 255), (238, 240, 244), border=(150, 156, 166))
    if not on:
        return rows

    def tick(x, y):
        d = min(_seg(x, y, 8, 15, 13, 21), _seg(x, y, 13, 21, 23, 9))
        return (200, 40, 30, 255) if d <= 1.8 else None
    return _paint(rows, tick)


PICTURES = {
    "reviewtab_normal.png": lambda: tab(False),
    "reviewtab_selected.png": lambda: tab(True),
    "addWarning_normal.png": lambda: add_button(False),
    "addWarning_selected.png": lambda: add_button(True),
    "modify_button.png": row_button,
    "setWarning_normal.png": lambda: save_button(False),
    "setWarning_selected.png": lambda: save_button(True),
    "price_bg.png": price_strip,
    "tip_bg.png": tip_strip,
    "point.png": point_key,
    "wtKeyBoard.png": lambda: hide_key(False),
    "wtKeyBoardPress.png": lambda: hide_key(True),
    "raise_plus.png": lambda: arrow(True),
    "raise_minus.png": lambda: arrow(False),
    "warning_check_on.png": lambda: check_box(True),
    "warning_check_off.png": lambda: check_box(False),
}
