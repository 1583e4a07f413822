"""The pictures of the UI framework's small controls: the segment control's tab pieces, the page dots and
the pull-to-refresh arrows.

The custom title bar of a page group has a dark bar (21 by 36 points) and a red highlight under the
chosen item (21 by 28 points), both stretchable with rounded corners.

Tab pieces are 21 by 30 points, so a stretchable picture keeps its 10-point ends and stretches the middle
column: a light grey face for a normal segment, the brand's red for the pressed one, a one-point border,
and the outer corners rounded on the first (left) and last (right) piece. Dots are 7-point discs. Arrows
are 16 by 40 points: a grey shaft with a head at one end. The title bar's selection mark is 21 by 12
points: a red band with a small notch pointing up at its middle, stretched to the title under it.
"""
import math

TAB_WIDTH, TAB_HEIGHT, TAB_CORNER = 21, 30, 5
NORMAL_FACE = ((252, 252, 252), (222, 222, 222))
PRESSED_FACE = ((206, 40, 28), (150, 6, 0))
NORMAL_BORDER = (150, 150, 150)
PRESSED_BORDER = (110, 0, 0)
DOT_SIZE = 7
DOT_SELECTED = (206, 40, 28)
DOT_UNSELECTED = (190, 190, 190)
SAMPLES = 4
ARROW_WIDTH, ARROW_HEIGHT, ARROW_HEAD, ARROW_SHAFT = 16, 40, 12, 2.5
ARROW_COLOUR = (110, 110, 110)
MARK_WIDTH, MARK_HEIGHT, MARK_BAND, MARK_NOTCH = 21, 12, 4, 4
MARK_COLOUR = (204, 31, 13)
INFO_WIDTH, INFO_BAR_HEIGHT, INFO_BUTTON_HEIGHT, INFO_CORNER = 21, 36, 28, 5
INFO_BAR_FACE = ((96, 92, 92), (52, 48, 48))
INFO_BAR_BORDER = (30, 28, 28)


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def coverage(inside, x, y):
    """The share of the pixel (x, y) that inside(px, py) covers, by supersampling."""
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def rounded(left, right, inset):
    """inside() of the tab's outline shrunk by inset, corners rounded on the sides asked for."""
    r = max(0.0, TAB_CORNER - inset)
    x0, y0, x1, y1 = inset, inset, TAB_WIDTH - inset, TAB_HEIGHT - inset
    corners = []
    if left:
        corners += [(x0 + r, y0 + r, -1, -1), (x0 + r, y1 - r, -1, 1)]
    if right:
        corners += [(x1 - r, y0 + r, 1, -1), (x1 - r, y1 - r, 1, 1)]

    def inside(px, py):
        if not (x0 <= px <= x1 and y0 <= py <= y1):
            return False
        for cx, cy, sx, sy in corners:
            in_corner = (px - cx) * sx > 0 and (py - cy) * sy > 0
            if in_corner and math.hypot(px - cx, py - cy) > r:
                return False
        return True

    return inside


def framed(width, height, outer, inner, face, border):
    """A face shaded from face[0] at the top to face[1] at the bottom in a border of colour border: outer(px, py)
    is the picture's shape, inner(px, py) the face's, the border's width inside it."""
    rows = []
    for y in range(height):
        colour = blend(face[0], face[1], y / (height - 1))
        row = []
        for x in range(width):
            alpha = coverage(outer, x, y)
            mix = blend(border, colour, coverage(inner, x, y) / alpha) if alpha else colour
            row.append(mix + (round(255 * alpha),))
        rows.append(row)
    return rows


def marked_disc(size, face, mark_colour, mark):
    """A disc of colour face filling the size-point square, painted mark_colour where mark(px, py) holds."""
    r = size / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            disc = coverage(lambda px, py: math.hypot(px - r, py - r) <= r, x, y)
            m = coverage(mark, x, y)
            colour = tuple(round(face[i] + (mark_colour[i] - face[i]) * m) for i in range(3))
            row.append(colour + (round(255 * disc),))
        rows.append(row)
    return rows


def near_segment(px, py, a, b, width):
    """Whether (px, py) lies within width / 2 of the segment from a to b."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) <= width / 2


def tab_piece(position, pressed):
    left, right = position == "left", position == "right"
    face = PRESSED_FACE if pressed else NORMAL_FACE
    border = PRESSED_BORDER if pressed else NORMAL_BORDER
    return framed(TAB_WIDTH, TAB_HEIGHT, rounded(left, right, 0.0), rounded(left, right, 1.0), face, border)


def dot(selected):
    colour = DOT_SELECTED if selected else DOT_UNSELECTED
    r = DOT_SIZE / 2

    def inside(px, py):
        return math.hypot(px - r, py - r) <= r

    return [[colour + (round(255 * coverage(inside, x, y)),) for x in range(DOT_SIZE)]
            for y in range(DOT_SIZE)]


def arrow(up):
    """An arrow pointing up or down, its head ARROW_HEAD points long."""
    cx = ARROW_WIDTH / 2

    def inside(px, py):
        y = py if up else ARROW_HEIGHT - py
        if y < ARROW_HEAD:
            return abs(px - cx) <= (y / ARROW_HEAD) * (ARROW_WIDTH / 2)
        return abs(px - cx) <= ARROW_SHAFT / 2

    return [[ARROW_COLOUR + (round(255 * coverage(inside, x, y)),) for x in range(ARROW_WIDTH)]
            for y in range(ARROW_HEIGHT)]


STRIP_WIDTH, STRIP_HEIGHT = 9, 28
STRIP_FACE = ((44, 48, 58), (16, 18, 24))
STRIP_TOP_LINE = (96, 104, 120)
STRIP_BOTTOM_LINE = (0, 0, 0)


def index_strip():
    """The index bar's background: a dark face shading down, a light line along the top and a black one
    along the bottom; 9 points wide so that it stretches at its middle column."""
    rows = []
    for y in range(STRIP_HEIGHT):
        if y == 0:
            colour = STRIP_TOP_LINE
        elif y == STRIP_HEIGHT - 1:
            colour = STRIP_BOTTOM_LINE
        else:
            colour = blend(STRIP_FACE[0], STRIP_FACE[1], (y - 1) / (STRIP_HEIGHT - 3))
        rows.append([colour + (255,) for _ in range(STRIP_WIDTH)])
    return rows


def top_bar_mark():
    """The selection mark under the chosen title: a band along the bottom and a notch above its middle."""
    cx = MARK_WIDTH / 2

    def inside(px, py):
        if py >= MARK_HEIGHT - MARK_BAND:
            return True
        top = MARK_HEIGHT - MARK_BAND - MARK_NOTCH
        return py >= top and abs(px - cx) <= (py - top)

    return [[MARK_COLOUR + (round(255 * coverage(inside, x, y)),) for x in range(MARK_WIDTH)]
            for y in range(MARK_HEIGHT)]


def rounded_box(width, height, corner, inset):
    """inside() of a box with all corners rounded, shrunk by inset."""
    r = max(0.0, corner - inset)
    x0, y0, x1, y1 = inset, inset, width - inset, height - inset

    def inside(px, py):
        if not (x0 <= px <= x1 and y0 <= py <= y1):
            return False
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return math.hypot(px - cx, py - cy) <= r

    return inside


def info_piece(button):
    """The custom title bar (button False) or its highlight (button True)."""
    height = INFO_BUTTON_HEIGHT if button else INFO_BAR_HEIGHT
    face = PRESSED_FACE if button else INFO_BAR_FACE
    border = PRESSED_BORDER if button else INFO_BAR_BORDER
    outer = rounded_box(INFO_WIDTH, height, INFO_CORNER, 0.0)
    inner = rounded_box(INFO_WIDTH, height, INFO_CORNER, 1.0)
    return framed(INFO_WIDTH, height, outer, inner, face, border)
