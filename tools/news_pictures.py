"""The article reader's pictures: the web pages' back button ("back_btn.png", 50 by 30: a dark blue
button whose left end is a point, as bar back buttons are; the title "返回" is drawn by the button) and the
settings panel's check mark ("choiceSelected.png", 13 by 11, a red tick on transparent).
"""
import math

from ui_pictures import blend, coverage, framed, near_segment

BACK_W, BACK_H, BACK_TIP, BACK_CORNER = 50, 30, 10, 4
BACK_TOP, BACK_BOTTOM, BACK_BORDER = (76, 110, 160), (36, 66, 112), (22, 40, 70)
MARK_W, MARK_H = 13, 11
MARK_COLOUR = (220, 40, 40)


def _back_inside(inset):
    x0, y0, x1, y1 = inset, inset, BACK_W - inset, BACK_H - inset
    mid = BACK_H / 2
    tip = BACK_TIP + inset * 0.4
    r = max(0.0, BACK_CORNER - inset)

    def inside(px, py):
        if not (x0 <= px <= x1 and y0 <= py <= y1):
            return False
        if px < tip:
            # The pointed end: within the two slopes from the tip at the middle.
            return abs(py - mid) <= (px - x0) * (mid - y0) / (tip - x0)
        cx = min(px, x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return px <= x1 - r or math.hypot(px - cx, py - cy) <= r

    return inside


def back_button():
    return framed(BACK_W, BACK_H, _back_inside(0.0), _back_inside(1.0), (BACK_TOP, BACK_BOTTOM), BACK_BORDER)


def check_mark():
    knee, start, end = (4.8, 9.0), (1.2, 5.4), (12.0, 1.2)

    def inside(px, py):
        return near_segment(px, py, start, knee, 2.2) or near_segment(px, py, knee, end, 2.2)

    return [[MARK_COLOUR + (round(255 * coverage(inside, x, y)),) for x in range(MARK_W)] for y in range(MARK_H)]


def no_picture(width=71, height=53):
    """The frame behind a headline's small picture: light grey with a darker border and a simple
    mountain-and-sun mark, shown while the picture is missing."""
    border = (190, 190, 190, 255)
    fill = (226, 226, 226, 255)
    mark = (178, 178, 178, 255)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                row.append(border)
            elif (x - 50) ** 2 + (y - 16) ** 2 <= 25:
                row.append(mark)
            elif y > 40 - abs(x - 26) // 2 and y < height - 6 and 8 < x < width - 8:
                row.append(mark)
            else:
                row.append(fill)
        rows.append(row)
    return rows


def notice_header(width=4, height=40):
    """The notice list's section header pattern ("con_title_bg.png"): a light grey-blue band, lighter at the
    top, with a white line above and a grey rule below; tiled across the header."""
    top, bottom = (238, 242, 247), (214, 221, 231)
    rows = []
    for y in range(height):
        if y == 0:
            colour = (255, 255, 255)
        elif y == height - 1:
            colour = (170, 178, 190)
        else:
            colour = blend(top, bottom, y / (height - 1))
        rows.append([colour + (255,)] * width)
    return rows
