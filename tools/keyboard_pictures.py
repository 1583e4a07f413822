"""The pictures of the search page's keyboard extras: the letter key faces under its "123" and "搜 索"
buttons (78 by 42 points: light, pressed grey, and blue for an active search), the key pad's help overlay
(a dark box showing the pad's key grid and an arrow to the keys) and the first-use tip (drawn at twice its
shown size: a light bubble pointing down at the two buttons). Edges are smoothed by their distance.
"""
import math

KEY_WIDTH, KEY_HEIGHT, KEY_RADIUS = 78, 42, 5
KEY_FACES = {"two": (252, 252, 252), "one": (172, 179, 190), "search": (38, 118, 232)}
KEY_SHADOW = (137, 139, 143)


def _box_distance(px, py, left, top, width, height, radius):
    """Signed distance from (px, py) to a rounded box's edge, negative inside."""
    cx = min(max(px, left + radius), left + width - radius)
    cy = min(max(py, top + radius), top + height - radius)
    if left + radius <= px <= left + width - radius or top + radius <= py <= top + height - radius:
        inside_x = min(px - left, left + width - px)
        inside_y = min(py - top, top + height - py)
        return -min(inside_x, inside_y)
    return math.hypot(px - cx, py - cy) - radius


def _cover(distance):
    return max(0.0, min(1.0, 0.5 - distance))


def _blend(under, over, share):
    """over laid on under (both (r, g, b, a)) with over's alpha times share."""
    a_over = over[3] / 255 * share
    a_under = under[3] / 255
    a = a_over + a_under * (1 - a_over)
    if a <= 0:
        return (0, 0, 0, 0)
    colour = tuple(round((over[i] * a_over + under[i] * a_under * (1 - a_over)) / a) for i in range(3))
    return colour + (round(a * 255),)


def _canvas(width, height):
    return [[(0, 0, 0, 0) for _ in range(width)] for _ in range(height)]


def _fill_box(rows, left, top, width, height, radius, colour):
    for y in range(max(0, int(top) - 1), min(len(rows), int(top + height) + 2)):
        for x in range(max(0, int(left) - 1), min(len(rows[0]), int(left + width) + 2)):
            share = _cover(_box_distance(x + 0.5, y + 0.5, left, top, width, height, radius))
            if share > 0:
                rows[y][x] = _blend(rows[y][x], colour, share)


def _fill_triangle(rows, a, b, c, colour):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    xs, ys = [a[0], b[0], c[0]], [a[1], b[1], c[1]]
    for y in range(max(0, int(min(ys))), min(len(rows), int(max(ys)) + 1)):
        for x in range(max(0, int(min(xs))), min(len(rows[0]), int(max(xs)) + 1)):
            hits = 0
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    d1, d2, d3 = side(a, b, x + sx, y + sy), side(b, c, x + sx, y + sy), side(c, a, x + sx, y + sy)
                    if (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0):
                        hits += 1
            if hits:
                rows[y][x] = _blend(rows[y][x], colour, hits / 4)


def letter_key(face):
    rows = _canvas(KEY_WIDTH, KEY_HEIGHT)
    _fill_box(rows, 0, 1, KEY_WIDTH, KEY_HEIGHT - 1, KEY_RADIUS, KEY_SHADOW + (255,))
    _fill_box(rows, 0, 0, KEY_WIDTH, KEY_HEIGHT - 1, KEY_RADIUS, KEY_FACES[face] + (255,))
    return rows


def help_text():
    """280 by 200: the pad's grid of keys, the prefix column on its left, an arrow down to the pad."""
    width, height = 280, 200
    rows = _canvas(width, height)
    _fill_box(rows, 0, 0, width, height, 12, (20, 24, 32, 225))
    white = (255, 255, 255, 255)
    key = (255, 255, 255, 90)
    # The prefix column.
    for i in range(4):
        _fill_box(rows, 24, 24 + i * 30, 44, 24, 4, key)
    # Three columns of four keys, the command column on the right.
    for r in range(4):
        for c in range(4):
            colour = (255, 214, 90, 200) if c == 3 else key
            _fill_box(rows, 82 + c * 44, 24 + r * 30, 38, 24, 4, colour)
    _fill_box(rows, 133, 150, 14, 20, 2, white)
    _fill_triangle(rows, (122, 168), (158, 168), (140, 190), white)
    return rows


def search_tip():
    """588 by 120 (shown at half size): a bubble with two pointers down to the "123" and "搜 索" buttons."""
    width, height = 588, 120
    rows = _canvas(width, height)
    face = (255, 248, 214, 245)
    rim = (214, 160, 40, 255)
    _fill_box(rows, 0, 0, width, 92, 18, rim)
    _fill_box(rows, 4, 4, width - 8, 84, 14, face)
    for tip_x in (54, 534):
        _fill_triangle(rows, (tip_x - 22, 88), (tip_x + 22, 88), (tip_x, 118), rim)
        _fill_triangle(rows, (tip_x - 15, 86), (tip_x + 15, 86), (tip_x, 108), face)
    # Two bars in the middle stand for the two buttons' marks.
    _fill_box(rows, 44, 30, 20, 32, 4, (60, 60, 60, 255))
    _fill_box(rows, 70, 30, 20, 32, 4, (60, 60, 60, 255))
    _fill_box(rows, 96, 30, 20, 32, 4, (60, 60, 60, 255))
    _fill_box(rows, 470, 26, 128 - 16, 40, 8, KEY_FACES["search"] + (255,))
    return rows
