"""The quote-repo pictures: the auto-renewal check box of the buy form, 22 x 22 points at 1x, unticked (a
white box in a grey frame) and ticked (a blue box with a white tick)."""
SIZE = 22
FRAME = (150, 156, 166, 255)
WHITE = (255, 255, 255, 255)
BLUE = (53, 120, 210, 255)
CLEAR = (0, 0, 0, 0)


def _near_segment(px, py, a, b, width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return (px - cx) ** 2 + (py - cy) ** 2 <= (width / 2.0) ** 2


def _box(fill, tick):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            edge = x in (1, SIZE - 2) or y in (1, SIZE - 2)
            inside = 1 <= x <= SIZE - 2 and 1 <= y <= SIZE - 2
            if not inside:
                row.append(CLEAR)
            elif tick and (_near_segment(x + 0.5, y + 0.5, (5, 11), (9, 15), 2.6)
                           or _near_segment(x + 0.5, y + 0.5, (9, 15), (17, 6), 2.6)):
                row.append(WHITE)
            elif edge:
                row.append(BLUE if tick else FRAME)
            else:
                row.append(fill)
        rows.append(row)
    return rows


def unselected():
    return _box(WHITE, False)


def selected():
    return _box(BLUE, True)
