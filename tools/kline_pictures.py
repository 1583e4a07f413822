"""The K-line chart's pictures: the three weather icons left of the market-barometer strip (sun, cloud,
rain), the small turn marks over the bars (a sun for the turn to sunny, a rain drop for the turn to
rainy) and the two floating label backgrounds of the cursor, as rows of (red, green, blue, alpha) pixels
for png.write_png_rgba. Shapes are sampled 4 x 4 per pixel for soft edges.
"""
import math

SAMPLES = 4
CLEAR = (0, 0, 0, 0)


def _picture(width, height, shapes):
    """shapes: (inside(px, py) -> bool, (r, g, b)) drawn in order, later ones on top."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            colour, alpha = (0, 0, 0), 0.0
            for inside, rgb in shapes:
                hits = sum(inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                           for sy in range(SAMPLES) for sx in range(SAMPLES))
                cover = hits / (SAMPLES * SAMPLES)
                if cover:
                    out = cover + alpha * (1 - cover)
                    colour = tuple((rgb[i] * cover + colour[i] * alpha * (1 - cover)) / out for i in range(3))
                    alpha = out
            row.append(tuple(round(c) for c in colour) + (round(255 * alpha),) if alpha else CLEAR)
        rows.append(row)
    return rows


def _disc(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) <= r


def _rays(cx, cy, r0, r1, half):
    def inside(px, py):
        d = math.hypot(px - cx, py - cy)
        if not r0 <= d <= r1:
            return False
        a = math.atan2(py - cy, px - cx) % (math.pi / 4)
        return min(a, math.pi / 4 - a) * d <= half
    return inside


def _cloud(size, top):
    s = size / 24.0
    parts = [_disc(8 * s, top + 9 * s, 5 * s), _disc(14 * s, top + 6 * s, 6.5 * s), _disc(19 * s, top + 10 * s, 4 * s)]
    base = lambda px, py: 3 * s <= px <= 21 * s and top + 8 * s <= py <= top + 14 * s
    return lambda px, py: any(p(px, py) for p in parts) or base(px, py)


def _drop(cx, cy, r):
    def inside(px, py):
        if math.hypot(px - cx, py - cy) <= r:
            return True
        return cy - 2.5 * r <= py < cy and abs(px - cx) <= r * (py - (cy - 2.5 * r)) / (2.5 * r)
    return inside


def sun(size=24):
    c = size / 2
    return _picture(size, size, [(_rays(c, c, size * 0.3, size * 0.48, size * 0.05), (255, 150, 0)),
                                 (_disc(c, c, size * 0.27), (255, 196, 0))])


def cloudy(size=24):
    return _picture(size, size, [(_cloud(size, size * 0.12), (170, 176, 186))])


def rain(size=24):
    s = size / 24.0
    drops = [(_drop(x * s, 20 * s, 1.6 * s), (40, 130, 230)) for x in (8, 13, 18)]
    return _picture(size, size, [(_cloud(size, 0), (130, 138, 150))] + drops)


def turn_up(size=12):
    return sun(size)


def turn_down(size=12):
    return _picture(size, size, [(_drop(size / 2, size * 0.68, size * 0.28), (40, 130, 230))])


def _floater(width, height, radius, fill, border):
    def rounded(inset):
        r = max(0.0, radius - inset)
        lo_x, hi_x, lo_y, hi_y = inset, width - inset, inset, height - inset

        def inside(px, py):
            if not (lo_x <= px <= hi_x and lo_y <= py <= hi_y):
                return False
            cx = min(max(px, lo_x + r), hi_x - r)
            cy = min(max(py, lo_y + r), hi_y - r)
            return math.hypot(px - cx, py - cy) <= r
        return inside
    return _picture(width, height, [(rounded(0.0), border), (rounded(1.0), fill)])


def floater_small_bg():
    return _floater(21, 17, 3, (255, 250, 222), (150, 140, 110))


def floater_bg():
    return _floater(31, 21, 4, (255, 250, 222), (150, 140, 110))
