"""The pictures of the stock-title and picker panel controls: the bar under the picker wheel, its OK and
Cancel buttons, and the arrows beside the scrollable stock title.

The bar is a dark vertical gradient with a light top rule, scaled to the panel's width. Buttons are 21 by
42 points, stretched at their middle column: a rounded face (red for OK, slate for Cancel, each lighter
when pressed) with a one-point border. Arrows are chevrons on a clear ground: white for the portrait
navigation bar (30 by 40 points), dark grey, or the brand's red when highlighted, for the landscape title
(50 by 40 points).
"""
from ui_pictures import blend, coverage, framed

BAR_WIDTH, BAR_HEIGHT = 8, 67
BAR_FACE = ((92, 98, 112), (34, 38, 48))
BAR_RULE = (150, 156, 170)

BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_CORNER = 21, 42, 6
BUTTON_FACES = {
    ("ok", False): ((226, 70, 56), (168, 18, 10)),
    ("ok", True): ((250, 160, 150), (220, 110, 100)),
    ("cancel", False): ((128, 136, 152), (72, 78, 92)),
    ("cancel", True): ((210, 214, 222), (170, 176, 188)),
}
BUTTON_BORDER = (24, 26, 32)

ARROW_PORTRAIT = (30, 40)
ARROW_LANDSCAPE = (50, 40)
ARROW_WHITE = (255, 255, 255)
ARROW_DARK = (70, 70, 70)
ARROW_RED = (206, 40, 28)
CHEVRON_HALF_HEIGHT, CHEVRON_DEPTH, CHEVRON_STROKE = 8.0, 7.0, 2.6


def bar():
    rows = []
    for y in range(BAR_HEIGHT):
        colour = BAR_RULE if y == 0 else blend(BAR_FACE[0], BAR_FACE[1], y / (BAR_HEIGHT - 1))
        rows.append([colour + (255,)] * BAR_WIDTH)
    return rows


def _rounded_rect(inset):
    r = max(0.0, BUTTON_CORNER - inset)
    x0, y0, x1, y1 = inset, inset, BUTTON_WIDTH - inset, BUTTON_HEIGHT - inset

    def inside(px, py):
        if not (x0 <= px <= x1 and y0 <= py <= y1):
            return False
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r

    return inside


def button(kind, pressed):
    face = BUTTON_FACES[(kind, pressed)]
    return framed(BUTTON_WIDTH, BUTTON_HEIGHT, _rounded_rect(0.0), _rounded_rect(1.0), face, BUTTON_BORDER)


def _distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    qx, qy = ax + t * dx, ay + t * dy
    return ((px - qx) ** 2 + (py - qy) ** 2) ** 0.5


def arrow(left, size, colour):
    """A chevron pointing left or right in the middle of a clear picture of size (width, height)."""
    width, height = size
    cx, cy = width / 2, height / 2
    tip = cx - CHEVRON_DEPTH / 2 if left else cx + CHEVRON_DEPTH / 2
    back = cx + CHEVRON_DEPTH / 2 if left else cx - CHEVRON_DEPTH / 2

    def inside(px, py):
        d = min(_distance_to_segment(px, py, back, cy - CHEVRON_HALF_HEIGHT, tip, cy),
                _distance_to_segment(px, py, tip, cy, back, cy + CHEVRON_HALF_HEIGHT))
        return d <= CHEVRON_STROKE / 2

    return [[colour + (round(255 * coverage(inside, x, y)),) for x in range(width)] for y in range(height)]
