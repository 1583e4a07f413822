"""The pictures of the stock quote head: a lit rating star (14 points, gold), the rise and fall tips
(12 by 18 points: a red triangle up, a green one down), the add and delete buttons of the self-selected
list (26-point discs with a plus or a minus, darker while pressed) and the dark translucent tip overlay
(stretched over the window).
"""
import math

from ui_pictures import coverage, marked_disc

STAR_SIZE = 14
STAR_COLOUR = (240, 170, 20)
STAR_UNLIT_COLOUR = (205, 205, 205)
TIP_WIDTH, TIP_HEIGHT = 12, 18
RISE_COLOUR = (200, 0, 0)
FALL_COLOUR = (0, 104, 0)
BUTTON_SIZE = 26
BUTTON_FACE = {False: (206, 40, 28), True: (150, 6, 0)}
BUTTON_MARK = (255, 255, 255)
OVERLAY = (20, 20, 24, 170)


def _paint(width, height, colour, inside):
    return [[colour + (round(255 * coverage(inside, x, y)),) for x in range(width)] for y in range(height)]


def _in_polygon(points, px, py):
    hit = False
    for i in range(len(points)):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
        if (y0 > py) != (y1 > py) and px < (x1 - x0) * (py - y0) / (y1 - y0) + x0:
            hit = not hit
    return hit


def star(colour=STAR_COLOUR):
    c, outer, inner = STAR_SIZE / 2, STAR_SIZE / 2, STAR_SIZE / 5
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        points.append((c + r * math.cos(a), c + r * math.sin(a)))
    return _paint(STAR_SIZE, STAR_SIZE, colour, lambda px, py: _in_polygon(points, px, py))


def tip(rise):
    w, h = TIP_WIDTH, TIP_HEIGHT
    top, bottom = h / 2 - w * 0.45, h / 2 + w * 0.45
    points = [(w / 2, top), (w, bottom), (0, bottom)] if rise else [(0, top), (w, top), (w / 2, bottom)]
    return _paint(w, h, RISE_COLOUR if rise else FALL_COLOUR, lambda px, py: _in_polygon(points, px, py))


def self_stock_button(add, pressed):
    s, r, bar = BUTTON_SIZE, BUTTON_SIZE / 2, 2.0
    face = BUTTON_FACE[pressed]

    def mark(px, py):
        across = abs(py - r) <= bar / 2 and abs(px - r) <= r * 0.5
        down = add and abs(px - r) <= bar / 2 and abs(py - r) <= r * 0.5
        return across or down

    return marked_disc(s, face, BUTTON_MARK, mark)


def overlay():
    return [[OVERLAY for _ in range(16)] for _ in range(24)]
