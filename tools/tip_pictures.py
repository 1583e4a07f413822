"""The pictures of the user messages: the toast's box and the rotate-the-device tip, as rows of
(red, green, blue, alpha) pixels for png.write_png_rgba.
"""
import math


def rounded_box(width, height, radius, fill, border=None):
    """A filled box with round corners (edge pixels by coverage), clear outside; a border colour draws a
    rim about 1.5 points wide."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            cx = min(max(x + 0.5, radius), width - radius)
            cy = min(max(y + 0.5, radius), height - radius)
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            cover = max(0.0, min(1.0, radius - d + 0.5))
            colour = border if border and d > radius - 1.5 else fill
            row.append(colour[:3] + (round(colour[3] * cover),))
        rows.append(row)
    return rows


def toast_box():
    """20 by 20: dark, translucent, round corners and a light rim; stretched by its middle row and column."""
    return rounded_box(20, 20, 8, (20, 20, 20, 220), border=(200, 200, 200, 230))


def rotate_tip(size=151):
    """A dark box with a phone lying on its side and a curved arrow over it, in white."""
    white = (255, 255, 255, 255)
    rows = rounded_box(size, size, 6, (30, 30, 30, 200))

    def put(x, y):
        if 0 <= x < size and 0 <= y < size:
            rows[y][x] = white

    left, top, right, bottom = 35, 80, 115, 124
    for x in range(left, right + 1):
        for t in range(3):
            put(x, top + t)
            put(x, bottom - t)
    for y in range(top, bottom + 1):
        for t in range(3):
            put(left + t, y)
            put(right - t, y)
    for y in range(99, 106):
        for x in range(105, 110):
            put(x, y)
    cx, cy, r = 75, 78, 40
    for step in range(900):
        a = math.radians(200 + step * 0.13)
        for w in (-1, 0, 1):
            put(round(cx + (r + w) * math.cos(a)), round(cy + (r + w) * math.sin(a)))
    end_x = round(cx + r * math.cos(math.radians(317)))
    end_y = round(cy + r * math.sin(math.radians(317)))
    for i in range(9):
        for j in range(-i // 2, i // 2 + 1):
            put(end_x + 4 - i + j, end_y - 4 + i)
            put(end_x - 4 + i, end_y + 2 + j)
    return rows
