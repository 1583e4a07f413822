"""The pictures of the self-selected grids (the title cell "scroll_title_ex.png" is the holdings pages'): the
restoring corner of the title row, the sort mark's background, the extra row's add sign and the landscape
grid's sync tip, as rows of (red, green, blue, alpha) pixels for png.write_png_rgba.
"""
import math

from selfstock_pictures import blank, guide_box, ring

SLATE = (40, 45, 56, 255)
SLATE_LINE = (70, 77, 92, 255)
WHITE = (255, 255, 255, 255)
LINK_BLUE = (72, 107, 155, 255)
HIGHLIGHT_BLUE = (44, 105, 231, 255)


def title_cell(width, height):
    """The title row's dark slate with a separator at its right and a line at its foot."""
    rows = [[SLATE] * width for _ in range(height)]
    for y in range(height):
        rows[y][width - 1] = SLATE_LINE
    rows[height - 1] = [SLATE_LINE] * width
    return rows


def restore_new():
    """110 by 40: the corner cell with a white arrow turning back, the sign that restores the order."""
    rows = title_cell(110, 40)
    cx, cy, r = 55, 20, 10
    for step in range(600):
        a = math.radians(-60 + step * 0.45)
        for w in (-1.2, -0.6, 0, 0.6, 1.2):
            x = round(cx + (r + w) * math.cos(a))
            y = round(cy + (r + w) * math.sin(a))
            rows[y][x] = WHITE
    # The arrow head at the arc's start, pointing back along it.
    hx, hy = round(cx + r * math.cos(math.radians(-60))), round(cy + r * math.sin(math.radians(-60)))
    for i in range(6):
        for j in range(-i, i + 1):
            x, y = hx + j, hy - 5 + i
            if 0 <= x < 110 and 0 <= y < 40:
                rows[y][x] = WHITE
    return rows


def btn_bg_sort_ex():
    """80 by 40: the sorted column's title, a lighter slate with a blue bar at its foot."""
    rows = [[(58, 66, 84, 255)] * 80 for _ in range(40)]
    for y in range(36, 40):
        rows[y] = [HIGHLIGHT_BLUE] * 80
    return rows


def add_stock():
    """40 by 40: a blue plus in a blue ring."""
    rows = blank(40, 40)
    ring(rows, 20, 20, 15, 2.4, LINK_BLUE)
    for i in range(11, 30):
        for t in (-1, 0, 1):
            rows[20 + t][i] = LINK_BLUE
            rows[i][20 + t] = LINK_BLUE
    return rows


def syncpc():
    """220 by 120: a desktop screen and a phone showing the same columns, an arrow between them."""
    rows = guide_box(220, 120)

    def box(left, top, right, bottom, thick=3):
        for x in range(left, right + 1):
            for t in range(thick):
                rows[top + t][x] = WHITE
                rows[bottom - t][x] = WHITE
        for y in range(top, bottom + 1):
            for t in range(thick):
                rows[y][left + t] = WHITE
                rows[y][right - t] = WHITE

    def columns(left, top, right, bottom, count):
        step = (right - left) / count
        for k in range(count):
            x0 = round(left + k * step + 2)
            x1 = round(left + (k + 1) * step - 2)
            for y in range(top, bottom):
                for x in range(x0, x1):
                    rows[y][x] = (255, 80, 80, 255) if k % 2 == 0 else (80, 200, 80, 255)

    # The desktop: a screen on a foot.
    box(18, 22, 98, 82)
    columns(26, 32, 90, 72, 4)
    for y in range(82, 96):
        for x in range(54, 62):
            rows[y][x] = WHITE
    for x in range(40, 78):
        for y in range(96, 99):
            rows[y][x] = WHITE
    # The phone turned on its side.
    box(146, 36, 206, 76)
    columns(154, 44, 198, 68, 4)
    # The arrow from the desktop to the phone.
    for x in range(106, 136):
        for y in (55, 56, 57):
            rows[y][x] = WHITE
    for i in range(9):
        for y in range(56 - i, 57 + i + 1):
            rows[y][136 + 8 - i] = WHITE
    return rows
