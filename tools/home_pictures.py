"""The pictures of the home page group and the first-use introduction.

Shortcut icons are 44 by 44 points: a rounded tile in the shortcut's colour with a white symbol drawn
from simple shapes (bars, a line chart, a globe, a bell ...). The bar buttons are 30 by 30 points with a
white symbol on clear ground. The three default banners are 320 by 50 points, the five introduction
slides 320 by 480 (and 320 by 568 for tall screens): colour fields with a large symbol, the fifth one
with room for the begin button (153 by 43, at 86 points from its left edge).
"""
import math

SAMPLES = 3
WHITE = (255, 255, 255)
BRAND = (190, 20, 12)


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def coverage(inside, x, y, samples=SAMPLES):
    hits = 0
    for sy in range(samples):
        for sx in range(samples):
            if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


# ---- Symbols, in unit coordinates (0..1 across the symbol's box).

def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def polyline(points, width):
    def inside(x, y):
        return any(seg_dist(x, y, *points[i], *points[i + 1]) <= width / 2 for i in range(len(points) - 1))
    return inside


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def star():
    points = []
    for i in range(10):
        r = 0.45 if i % 2 == 0 else 0.19
        a = -math.pi / 2 + i * math.pi / 5
        points.append((0.5 + r * math.cos(a), 0.52 + r * math.sin(a)))

    def inside(x, y):
        hit = False
        for i in range(10):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % 10]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def gear():
    def inside(x, y):
        r = math.hypot(x - 0.5, y - 0.5)
        a = math.atan2(y - 0.5, x - 0.5)
        outer = 0.42 if math.cos(8 * a) > 0.2 else 0.33
        return 0.14 <= r <= outer
    return inside


def person():
    return union(disc(0.5, 0.3, 0.17), lambda x, y: y >= 0.55 and math.hypot((x - 0.5) / 0.38, (y - 0.95) / 0.4) <= 1)


def envelope():
    frame = minus(box(0.1, 0.25, 0.9, 0.78), box(0.17, 0.32, 0.83, 0.71))
    return union(frame, polyline([(0.12, 0.28), (0.5, 0.56), (0.88, 0.28)], 0.07))


def magnifier():
    return union(ring(0.42, 0.42, 0.24, 0.09), polyline([(0.6, 0.6), (0.86, 0.86)], 0.12))


SYMBOLS = {
    "bars": lambda: union(box(0.16, 0.55, 0.3, 0.85), box(0.43, 0.35, 0.57, 0.85), box(0.7, 0.15, 0.84, 0.85)),
    "line": lambda: union(polyline([(0.12, 0.75), (0.35, 0.5), (0.55, 0.62), (0.88, 0.22)], 0.09),
                          box(0.1, 0.84, 0.9, 0.88)),
    "grid": lambda: union(box(0.15, 0.15, 0.45, 0.45), box(0.55, 0.15, 0.85, 0.45), box(0.15, 0.55, 0.45, 0.85),
                          box(0.55, 0.55, 0.85, 0.85)),
    "globe": lambda: union(ring(0.5, 0.5, 0.36, 0.07), box(0.14, 0.47, 0.86, 0.53),
                           lambda x, y: abs(math.hypot((x - 0.5) / 0.16, (y - 0.5) / 0.36) - 1) <= 0.2),
    "book": lambda: union(*[box(0.15 + (i % 2) * 0.4, 0.14 + (i // 2) * 0.19, 0.45 + (i % 2) * 0.4,
                                0.27 + (i // 2) * 0.19) for i in range(8)]),
    "funnel": lambda: union(lambda x, y: 0.15 <= y <= 0.5 and abs(x - 0.5) <= 0.38 - (y - 0.15) * 0.8,
                            box(0.44, 0.48, 0.56, 0.85)),
    "target": lambda: union(ring(0.5, 0.5, 0.36, 0.08), ring(0.5, 0.5, 0.2, 0.08), disc(0.5, 0.5, 0.07)),
    "news": lambda: union(minus(box(0.18, 0.12, 0.82, 0.88), box(0.25, 0.19, 0.75, 0.81)),
                          box(0.32, 0.3, 0.68, 0.35), box(0.32, 0.45, 0.68, 0.5), box(0.32, 0.6, 0.6, 0.65)),
    "envelope": envelope,
    "bell": lambda: union(lambda x, y: 0.2 <= y <= 0.72 and abs(x - 0.5) <= 0.16 + (y - 0.2) * 0.4,
                          box(0.14, 0.7, 0.86, 0.76), disc(0.5, 0.84, 0.08), disc(0.5, 0.18, 0.06)),
    "arrows": lambda: union(polyline([(0.32, 0.85), (0.32, 0.2)], 0.1), polyline([(0.15, 0.38), (0.32, 0.17), (0.49, 0.38)], 0.1),
                            polyline([(0.68, 0.15), (0.68, 0.8)], 0.1), polyline([(0.51, 0.62), (0.68, 0.83), (0.85, 0.62)], 0.1)),
    "pie": lambda: minus(disc(0.5, 0.5, 0.38), lambda x, y: x > 0.52 and y < 0.48),
    "shield": lambda: lambda x, y: 0.12 <= y <= 0.9 and abs(x - 0.5) <= (0.36 if y < 0.5 else 0.36 * (0.9 - y) / 0.4),
    "coin": lambda: union(ring(0.5, 0.5, 0.36, 0.08), box(0.44, 0.28, 0.56, 0.72), box(0.32, 0.4, 0.68, 0.46)),
    "star": star,
    "person": person,
    "gear": gear,
    "bubble": lambda: union(lambda x, y: math.hypot((x - 0.5) / 0.4, (y - 0.45) / 0.3) <= 1,
                            polyline([(0.3, 0.65), (0.22, 0.88)], 0.12)),
    "magnifier": magnifier,
    "candle": lambda: union(box(0.3, 0.3, 0.44, 0.75), box(0.36, 0.15, 0.38, 0.88), box(0.58, 0.2, 0.72, 0.55),
                            box(0.64, 0.1, 0.66, 0.65)),
}

# Shortcut icons: file, symbol, tile colour.
ICONS = {
    "home_hq.png": ("line", (214, 54, 40)),
    "home_ph.png": ("bars", (232, 118, 24)),
    "home_bk.png": ("grid", (52, 132, 210)),
    "home_qqsc.png": ("globe", (30, 150, 160)),
    "home_level2.png": ("book", (150, 70, 180)),
    "home_xgmx.png": ("funnel", (70, 160, 70)),
    "home_jcmm.png": ("target", (200, 60, 110)),
    "home_zx.png": ("news", (60, 110, 190)),
    "home_xx.png": ("envelope", (240, 150, 30)),
    "home_yj.png": ("bell", (220, 80, 40)),
    "home_jy.png": ("arrows", (180, 30, 30)),
    "home_cc.png": ("pie", (40, 140, 110)),
    "home_tzzbh.png": ("shield", (90, 110, 140)),
    "home_lncf.png": ("coin", (200, 150, 30)),
    "home_rzrq.png": ("coin", (120, 90, 60)),
    "home_zxg.png": ("star", (230, 160, 20)),
    "home_grzx.png": ("person", (80, 120, 200)),
    "home_xtsz.png": ("gear", (110, 120, 130)),
    "home_zxfk.png": ("bubble", (60, 160, 120)),
}

# Bar buttons (30 by 30, white symbol on clear): file, symbol, colour.
BAR_BUTTONS = {
    "msg_center.png": ("envelope", WHITE),
    "letter_selected.png": ("envelope", (255, 210, 60)),
    "setting_button.png": ("gear", WHITE),
    "search_button.png": ("magnifier", WHITE),
}


def tile(size, colour, symbol, corner=9):
    inside_symbol = SYMBOLS[symbol]()
    top, bottom = blend(colour, WHITE, 0.18), blend(colour, (0, 0, 0), 0.12)
    pad = size * 0.2

    def in_tile(px, py):
        cx = min(max(px, corner), size - corner)
        cy = min(max(py, corner), size - corner)
        return math.hypot(px - cx, py - cy) <= corner

    rows = []
    for y in range(size):
        face = blend(top, bottom, y / (size - 1))
        row = []
        for x in range(size):
            alpha = coverage(in_tile, x, y)
            mark = coverage(lambda px, py: inside_symbol((px - pad) / (size - 2 * pad), (py - pad) / (size - 2 * pad)),
                            x, y)
            row.append(blend(face, WHITE, mark) + (round(255 * alpha),))
        rows.append(row)
    return rows


def icon(name):
    symbol, colour = ICONS[name]
    return tile(44, colour, symbol)


def bar_button(name, size=30):
    symbol, colour = BAR_BUTTONS[name]
    shape = SYMBOLS[symbol]()
    pad = 4
    return [[colour + (round(255 * coverage(lambda px, py: shape((px - pad) / (size - 2 * pad),
                                                                  (py - pad) / (size - 2 * pad)), x, y)),)
             for x in range(size)] for y in range(size)]


def setting_dot():
    return [[(230, 30, 20, round(255 * coverage(lambda px, py: math.hypot(px - 4.5, py - 5) <= 4, x, y)))
             for x in range(9)] for y in range(10)]


def default_avatar(size=30):
    shape = union(disc(0.5, 0.5, 0.5))
    figure = SYMBOLS["person"]()
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            a = coverage(lambda px, py: shape(px / size, py / size), x, y)
            m = coverage(lambda px, py: figure((px - 5) / (size - 10), (py - 4) / (size - 8)), x, y)
            row.append(blend((200, 205, 212), WHITE, m) + (round(255 * a),))
        rows.append(row)
    return rows


def app_icon():
    return tile(30, BRAND, "candle", corner=6)


def main_page_tip():
    """The first-use tip: a dark rounded card with an arrow pointing up to the bar."""
    width, height = 240, 120
    card = lambda px, py: 8 <= py <= height and 0 <= px <= width
    arrow = lambda px, py: py < 20 and abs(px - 200) <= (py - 2) * 0.6
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            a = coverage(lambda px, py: card(px, py) or arrow(px, py), x, y, 2)
            row.append((40, 40, 48, round(200 * a)))
        rows.append(row)
    return rows


def page_dot(highlighted):
    colour = WHITE if highlighted else (150, 150, 150)
    return [[colour + (round(255 * coverage(lambda px, py: math.hypot(px - 4, py - 4) <= 3.5, x, y)),)
             for x in range(8)] for y in range(8)]


def begin_button():
    width, height, corner = 153, 43, 12

    def in_button(px, py):
        cx = min(max(px, corner), width - corner)
        cy = min(max(py, corner), height - corner)
        return math.hypot(px - cx, py - cy) <= corner

    play = lambda px, py: 62 <= px <= 92 and abs(py - 21.5) <= (92 - px) * 0.42
    rows = []
    for y in range(height):
        face = blend((236, 70, 50), (170, 14, 6), y / (height - 1))
        row = []
        for x in range(width):
            a = coverage(in_button, x, y)
            m = coverage(play, x, y)
            row.append(blend(face, WHITE, m) + (round(255 * a),))
        rows.append(row)
    return rows


BANNER_COLOURS = {1: ((196, 24, 16), (240, 120, 40)), 2: ((24, 86, 170), (70, 170, 220)),
                  3: ((30, 130, 80), (150, 200, 70))}


def banner(n):
    """320 by 50: a colour band with a rising candle chart across its right half."""
    left, right = BANNER_COLOURS[n]
    rows = [[blend(left, right, x / 319) for x in range(320)] for y in range(50)]
    for i in range(12):
        x0 = 170 + i * 12
        base = 40 - i * 2 - (6 if i % 3 == 1 else 0)
        top = base - 8 - (i % 4) * 2
        for y in range(max(4, top), min(46, base)):
            for x in range(x0, x0 + 7):
                rows[y][x] = blend(rows[y][x], WHITE, 0.85)
    for x in range(14, 150):
        y = int(25 + 8 * math.sin(x / 14.0))
        for dy in (-1, 0, 1):
            rows[y + dy][x] = blend(rows[y + dy][x], WHITE, 0.7)
    return rows


SLIDE_COLOURS = [((200, 28, 20), (120, 8, 6)), ((230, 120, 30), (170, 60, 10)), ((40, 110, 200), (20, 50, 120)),
                 ((30, 150, 110), (10, 80, 60)), ((150, 60, 170), (80, 20, 100))]
SLIDE_SYMBOLS = ["line", "bars", "arrows", "bell", "star"]


def slide(n, height):
    top, bottom = SLIDE_COLOURS[n - 1]
    shape = SYMBOLS[SLIDE_SYMBOLS[n - 1]]()
    size, x0, y0 = 160, 80, height * 0.22
    rows = []
    for y in range(height):
        face = blend(top, bottom, y / (height - 1))
        row = []
        for x in range(320):
            u, v = (x + 0.5 - x0) / size, (y + 0.5 - y0) / size
            mark = 0.0
            if 0 <= u <= 1 and 0 <= v <= 1 and shape(u, v):
                mark = 0.92
            row.append(blend(face, WHITE, mark))
        rows.append(row)
    # The slide number as a row of dots under the symbol.
    for i in range(n):
        cx, cy = 160 - (n - 1) * 9 + i * 18, int(y0 + size + 30)
        for y in range(cy - 4, cy + 5):
            for x in range(cx - 4, cx + 5):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 16:
                    rows[y][x] = WHITE
    return rows
