"""The order book's first-use guide: a pointing hand over a tap ring and a short arrow towards the
panel, white on clear, as rows of (red, green, blue, alpha) pixels for png.write_png_rgba. Drawn at twice
the size it shows at.
"""


def tab_clicked(width=180, height=132):
    white = (255, 255, 255, 255)
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def put(x, y, colour=white):
        if 0 <= x < width and 0 <= y < height:
            rows[y][x] = colour

    # The tap ring, two circles.
    cx, cy = width - 46, 46
    for y in range(height):
        for x in range(width):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if 36 <= d <= 40 or 20 <= d <= 23:
                put(x, y)
            elif d < 12:
                put(x, y, (255, 255, 255, 200))
    # The arrow from the lower left up to the ring.
    for t in range(70):
        x, y = 20 + t, height - 20 - t * 0.8
        for w in range(-2, 3):
            put(round(x), round(y) + w)
    tip_x, tip_y = 90, round(height - 20 - 70 * 0.8)
    for i in range(16):
        for w in range(-2, 3):
            put(tip_x - i, tip_y + w)
            put(tip_x - w, tip_y + i)
    return rows


def tab_clicked_tall():
    return tab_clicked(180, 140)


def ten_level_guide():
    """The ten-level book's first-use guide: the same tap ring and arrow, a little larger."""
    return tab_clicked(200, 150)


def ten_level_guide_tall():
    return tab_clicked(200, 160)
