"""The pictures of the self-selected pages: the list's add row, its two first-use guides, the index
strip's state points and arrow, and the editor's marks and delete button, as rows of (red, green, blue,
alpha) pixels for png.write_png_rgba.
"""
import math

CLEAR = (0, 0, 0, 0)
GREY = (170, 170, 170, 255)
WHITE = (255, 255, 255, 255)


def blank(width, height, colour=CLEAR):
    return [[colour] * width for _ in range(height)]


def disc(rows, cx, cy, r, colour):
    for y in range(len(rows)):
        for x in range(len(rows[0])):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            cover = max(0.0, min(1.0, r - d + 0.5))
            if cover > 0:
                rows[y][x] = colour[:3] + (round(colour[3] * cover),)


def ring(rows, cx, cy, r, width, colour):
    for y in range(len(rows)):
        for x in range(len(rows[0])):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if abs(d - r) <= width / 2:
                rows[y][x] = colour


def add_stock():
    """13 by 13: a grey plus in a grey ring."""
    rows = blank(13, 13)
    ring(rows, 6.5, 6.5, 5.6, 1.3, GREY)
    for i in range(3, 10):
        rows[6][i] = GREY
        rows[i][6] = GREY
    return rows


def table_hide_bg():
    """320 by 42: the add row's light background with a thin line at its foot."""
    rows = [[(246, 247, 249, 255)] * 320 for _ in range(42)]
    rows[41] = [(221, 224, 229, 255)] * 320
    return rows


def change_list():
    """12 by 12: four small grey squares, the grid form's sign."""
    rows = blank(12, 12)
    for top in (0, 7):
        for left in (0, 7):
            for y in range(top, top + 5):
                for x in range(left, left + 5):
                    rows[y][x] = GREY
    return rows


def guide_box(width, height):
    rows = blank(width, height)
    for y in range(height):
        for x in range(width):
            cx = min(max(x + 0.5, 12), width - 12)
            cy = min(max(y + 0.5, 12), height - 12)
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            cover = max(0.0, min(1.0, 12 - d + 0.5))
            if cover > 0:
                rows[y][x] = (20, 20, 20, round(200 * cover))
    return rows


def rotation_guide():
    """280 by 200 (drawn at half): a phone upright, an arrow turning it, the phone on its side."""
    rows = guide_box(280, 200)

    def frame(left, top, right, bottom):
        for x in range(left, right + 1):
            for t in range(4):
                rows[top + t][x] = WHITE
                rows[bottom - t][x] = WHITE
        for y in range(top, bottom + 1):
            for t in range(4):
                rows[y][left + t] = WHITE
                rows[y][right - t] = WHITE

    frame(30, 40, 90, 160)
    frame(170, 70, 250, 130)
    for step in range(400):
        a = math.radians(200 + step * 0.35)
        for w in (-2, -1, 0, 1, 2):
            x = round(130 + (40 + w) * math.cos(a))
            y = round(100 + (40 + w) * math.sin(a))
            if 0 <= x < 280 and 0 <= y < 200:
                rows[y][x] = WHITE
    return rows


def up_down_guide():
    """200 by 240 (drawn at half): a finger's path up and down between two arrow heads."""
    rows = guide_box(200, 240)
    for y in range(50, 190):
        for x in range(96, 104):
            rows[y][x] = WHITE
    for i in range(30):
        for x in range(100 - i, 100 + i + 1):
            rows[30 + i][x] = WHITE
            rows[210 - i][x] = WHITE
    return rows


def state_point(selected):
    """10 by 10: the strip's state point, hollow grey while closed, filled red while open."""
    rows = blank(10, 10)
    if selected:
        disc(rows, 5, 5, 4.5, (255, 50, 50, 255))
    else:
        ring(rows, 5, 5, 3.8, 1.4, (150, 150, 150, 255))
    return rows


def arrow_down():
    """16 by 12: a dark grey chevron pointing down."""
    rows = blank(16, 12)
    for i in range(8):
        for t in range(3):
            y = 2 + i + t
            if y < 12:
                rows[y][i] = (90, 90, 90, 255)
                rows[y][15 - i] = (90, 90, 90, 255)
    return rows


def mark(selected):
    """27 by 27: the editor's deletion mark, a red disc with a white tick, or an empty grey ring."""
    rows = blank(27, 27)
    if not selected:
        ring(rows, 13.5, 13.5, 11.5, 1.6, (180, 180, 180, 255))
        return rows
    disc(rows, 13.5, 13.5, 12.5, (230, 40, 40, 255))
    for i in range(5):
        for t in range(3):
            rows[13 + i + t - 1][7 + i] = WHITE
    for i in range(9):
        for t in range(3):
            rows[17 - i + t - 1][11 + i] = WHITE
    return rows


def delete_button(enabled):
    """20 by 20, stretched by its middle: red when rows are marked, grey when none are."""
    fill = (220, 50, 50, 255) if enabled else (200, 200, 200, 255)
    rows = blank(20, 20)
    for y in range(20):
        for x in range(20):
            cx = min(max(x + 0.5, 5), 15)
            cy = min(max(y + 0.5, 5), 15)
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            cover = max(0.0, min(1.0, 5 - d + 0.5))
            if cover > 0:
                rows[y][x] = fill[:3] + (round(255 * cover),)
    return rows
