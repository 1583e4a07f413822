"""The market tables' pictures as rows of (red, green, blue, alpha) pixels for png.write_png_rgba: the
rounded value button backgrounds by sign (red rise, grey flat, green fall, each with a lighter top half)
and the white row background of the sector ranking with its grey bottom rule.
"""

BUTTON_COLOURS = {
    "raise": (214, 40, 40),
    "normal": (128, 132, 140),
    "fall": (20, 150, 60),
}


def _inside_rounded(x, y, width, height, corner):
    cx = min(max(x + 0.5, corner), width - corner)
    cy = min(max(y + 0.5, corner), height - corner)
    return ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5 <= corner


def value_button(kind, width=84, height=30, corner=5):
    red, green, blue = BUTTON_COLOURS[kind]
    rows = []
    for y in range(height):
        # A lighter top half gives the button its sheen.
        lift = 24 if y < height // 2 else 0
        colour = (min(255, red + lift), min(255, green + lift), min(255, blue + lift), 255)
        rows.append([colour if _inside_rounded(x, y, width, height, corner) else (0, 0, 0, 0)
                     for x in range(width)])
    return rows


def list_cell_background(width=320, height=42):
    white = (255, 255, 255, 255)
    rule = (214, 218, 224, 255)
    return [[rule if y == height - 1 else white for _ in range(width)] for y in range(height)]


# The global-market menu's entry icons: a rounded square in the market's colour with a white mark.
_MENU_ICON_COLOURS = {
    "fund": (214, 132, 38, 255),
    "futures": (196, 52, 52, 255),
    "forex": (44, 140, 92, 255),
    "hk": (180, 40, 90, 255),
    "usa": (40, 88, 176, 255),
    "foreign": (110, 72, 170, 255),
}


def _menu_mark(kind, x, y, size):
    """Whether (x, y) is on the white mark of the icon kind."""
    c = size / 2.0
    dx, dy = x - c + 0.5, y - c + 0.5
    r = (dx * dx + dy * dy) ** 0.5
    if kind == "fund":  # three rising bars
        bars = ((10, 24), (17, 18), (24, 12))
        return any(bx <= x < bx + 5 and top <= y < 30 for bx, top in bars)
    if kind == "futures":  # a ring
        return size * 0.22 <= r <= size * 0.32
    if kind == "forex":  # two crossing arrows as two bars
        return (12 <= y < 16 and 9 <= x < 31) or (24 <= y < 28 and 9 <= x < 31)
    if kind == "hk":  # a dot in a ring
        return r <= size * 0.1 or size * 0.25 <= r <= size * 0.32
    if kind == "usa":  # stripes
        return 9 <= x < 31 and (y - 9) % 6 < 3 and 9 <= y < 31
    return abs(dx) + abs(dy) <= size * 0.3 and abs(dx) + abs(dy) >= size * 0.2  # a diamond ring


def menu_icon(kind, size=40, corner=8):
    colour = _MENU_ICON_COLOURS[kind]
    white = (255, 255, 255, 255)
    clear = (0, 0, 0, 0)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if not _inside_rounded(x, y, size, size, corner):
                row.append(clear)
            else:
                row.append(white if _menu_mark(kind, x, y, size) else colour)
        rows.append(row)
    return rows
