"""The K-line pages' pictures: the landscape top bar's background and the two first-use guides (the
portrait one: pinch to zoom and tap for the cursor; the landscape one: drag through the bars, hold for
the cross), white on clear, as rows of (red, green, blue, alpha) pixels for png.write_png_rgba, drawn at
the size they show at.
"""
import math

WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def topbar_bg(width=8, height=44):
    """A light bar shading from white to a cool grey, with a grey rule at its foot."""
    top, bottom, rule = (252, 252, 253), (226, 229, 234), (180, 180, 180)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        rgb = rule if y == height - 1 else tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        rows.append([rgb + (255,)] * width)
    return rows


class _Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = [[CLEAR] * width for _ in range(height)]

    def put(self, x, y, colour=WHITE):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def ring(self, cx, cy, r0, r1, colour=WHITE):
        for y in range(int(cy - r1) - 1, int(cy + r1) + 2):
            for x in range(int(cx - r1) - 1, int(cx + r1) + 2):
                if r0 <= math.hypot(x - cx, y - cy) <= r1:
                    self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, half=1.5):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dy in range(-int(half), int(half) + 1):
                for dx in range(-int(half), int(half) + 1):
                    self.put(x + dx, y + dy)

    def arrow(self, x0, y0, x1, y1, head=10):
        self.line(x0, y0, x1, y1)
        a = math.atan2(y1 - y0, x1 - x0)
        for side in (-1, 1):
            b = a + math.pi - side * math.pi / 5
            self.line(x1, y1, x1 + head * math.cos(b), y1 + head * math.sin(b))


def guide_vertical(width=240, height=200):
    """Two fingers moving apart (zoom) above a tap ring (the cursor)."""
    c = _Canvas(width, height)
    cy = 50
    c.ring(width / 2 - 30, cy, 0, 9, (255, 255, 255, 200))
    c.ring(width / 2 + 30, cy, 0, 9, (255, 255, 255, 200))
    c.arrow(width / 2 - 45, cy, 20, cy)
    c.arrow(width / 2 + 45, cy, width - 20, cy)
    c.ring(width / 2, 140, 30, 33)
    c.ring(width / 2, 140, 16, 18)
    c.ring(width / 2, 140, 0, 8, (255, 255, 255, 200))
    return c.rows


def guide_cross(width=360, height=150):
    """A finger dragging both ways (scroll) beside a held finger under a cross (the cursor)."""
    c = _Canvas(width, height)
    cy = 60
    c.ring(90, cy, 0, 10, (255, 255, 255, 200))
    c.arrow(75, cy, 15, cy)
    c.arrow(105, cy, 165, cy)
    cx = 270
    c.line(cx - 60, cy, cx + 60, cy, 0.5)
    c.line(cx, cy - 50, cx, cy + 50, 0.5)
    c.ring(cx, cy, 22, 25)
    c.ring(cx, cy, 0, 9, (255, 255, 255, 200))
    return c.rows
