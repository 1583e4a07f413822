"""The landscape data grid's and the DDE rankings' pictures as rows of (red, green, blue, alpha) pixels for
png.write_png_rgba: the title cell with its light gradient and bottom rule, the sort mark's pale backing,
the dark rounded restore button, and the orange button of a rising unsigned value.
"""
from market_pictures import value_button, BUTTON_COLOURS


def title_cell(width=90, height=44):
    rows = []
    for y in range(height):
        shade = 246 - (y * 18) // height
        colour = (shade, shade, min(255, shade + 4), 255)
        if y == height - 1:
            colour = (196, 200, 208, 255)
        rows.append([(200, 204, 212, 255) if x == width - 1 else colour for x in range(width)])
    return rows


def sort_mark(width=80, height=40):
    backing = (255, 246, 232, 255)
    rule = (232, 90, 60, 255)
    return [[rule if y >= height - 2 else backing for _ in range(width)] for y in range(height)]


def restore_button(width=43, height=30):
    BUTTON_COLOURS.setdefault("restore", (70, 90, 130))
    return value_button("restore", width, height, 6)


def raise_unsigned_button():
    BUTTON_COLOURS.setdefault("raise_unsign", (230, 120, 30))
    return value_button("raise_unsign")
