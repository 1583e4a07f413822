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
