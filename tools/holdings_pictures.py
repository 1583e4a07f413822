"""The pictures of the holdings pages: the gauge's marker, the blue buttons of the summary (normal and
pressed, stretched by the platform) and the holdings grid's column title, as rows of (red, green, blue,
alpha) pixels for png.write_png_rgba.
"""

CLEAR = (0, 0, 0, 0)


def blank(width, height, colour=CLEAR):
    return [[colour] * width for _ in range(height)]


def chicang_rate():
    """80 by 20: a red arrow pointing left at the band, with a short tail."""
    rows = blank(80, 20)
    red = (220, 30, 30, 255)
    for x in range(4, 16):
        half = (x - 4) * 8 // 12
        for y in range(10 - half, 10 + half + 1):
            rows[y][x] = red
    for x in range(16, 40):
        for y in range(8, 13):
            rows[y][x] = red
    return rows


def rounded_button(top, bottom, edge):
    """24 by 30: a rounded button face, lighter at the top, with a one-point edge."""
    width, height, radius = 24, 30, 5
    rows = blank(width, height)
    for y in range(height):
        t = y / (height - 1)
        face = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        for x in range(width):
            dx = max(radius - x, x - (width - 1 - radius), 0)
            dy = max(radius - y, y - (height - 1 - radius), 0)
            d2 = dx * dx + dy * dy
            if d2 > radius * radius:
                continue
            on_edge = x in (0, width - 1) or y in (0, height - 1) or d2 > (radius - 1) ** 2
            rows[y][x] = edge + (255,) if on_edge else face
    return rows


def btn_bg_blue():
    return rounded_button((74, 144, 226), (33, 99, 186), (24, 78, 150))


def btn_bg_blue_press():
    return rounded_button((160, 196, 236), (110, 160, 220), (24, 78, 150))


def scroll_title_ex():
    """80 by 28: a dark slate title cell for white titles, a light line at its right edge."""
    rows = []
    for y in range(28):
        t = y / 27
        c = (round(86 - 30 * t), round(98 - 30 * t), round(118 - 30 * t), 255)
        row = [c] * 80
        row[79] = (140, 150, 165, 255)
        rows.append(row)
    return rows


def bar_button_bg():
    """The holdings pages' bar buttons (45 by 30, stretched): a dark translucent rounded face."""
    return rounded_button((70, 80, 96), (44, 52, 66), (28, 34, 44))


def position_syn_bg():
    """The add page's start button (stretched): an orange rounded face."""
    return rounded_button((250, 150, 60), (226, 104, 20), (180, 80, 16))
