"""The pictures of the feature tables page: "new_cell.png", the badge at the top right of a row that is
new, a red tab with rounded lower corners and "NEW" in white capitals.

The badge is 32 by 16 points; the capitals are drawn from 5 by 7 dot glyphs, each dot one point.
"""
import math

WIDTH, HEIGHT, CORNER, SAMPLES = 32, 16, 4, 4
RED_TOP, RED_BOTTOM = (230, 46, 36), (186, 16, 10)
WHITE = (255, 255, 255)

GLYPHS = {
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
}


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def inside_tab(px, py):
    """The tab: square top corners (it hangs from the row's top edge), rounded bottom ones."""
    if not (0 <= px <= WIDTH and 0 <= py <= HEIGHT):
        return False
    if py < HEIGHT - CORNER:
        return True
    cx = min(max(px, CORNER), WIDTH - CORNER)
    return math.hypot(px - cx, py - (HEIGHT - CORNER)) <= CORNER


def coverage(x, y):
    hits = sum(inside_tab(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
               for sy in range(SAMPLES) for sx in range(SAMPLES))
    return hits / (SAMPLES * SAMPLES)


def letter_dots(text):
    """The dots of the text, centred in the tab, as a set of (x, y)."""
    width = len(text) * 5 + (len(text) - 1)
    left, top = (WIDTH - width) // 2, (HEIGHT - 7) // 2
    dots = set()
    for i, ch in enumerate(text):
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    dots.add((left + i * 6 + col, top + row))
    return dots


def new_badge():
    dots = letter_dots("NEW")
    rows = []
    for y in range(HEIGHT):
        face = blend(RED_TOP, RED_BOTTOM, y / (HEIGHT - 1))
        row = []
        for x in range(WIDTH):
            alpha = coverage(x, y)
            colour = WHITE if (x, y) in dots else face
            row.append(colour + (round(255 * alpha),))
        rows.append(row)
    return rows
