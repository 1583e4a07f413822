"""The pictures of the trading grid's pages and the history date head: the small arrows between the two
dates and under the grid (a grey triangle in 8 by 11 points) and the date cell's calendar mark.
"""
from ui_pictures import coverage

ARROW = (112, 108, 104)
CALENDAR = (200, 40, 36)
PAPER = (252, 252, 252)
LINE = (150, 146, 142)


def arrow(left):
    """A triangle pointing left or right, 8 wide and 11 high."""
    def inside(px, py):
        x = 8 - px if left else px
        return x >= 0.5 and abs(py - 5.5) <= (8 - x) * 5.5 / 7.5

    return [[ARROW + (round(255 * coverage(inside, x, y)),) for x in range(8)] for y in range(11)]


def datepicker():
    """A calendar leaf: a red top band, two rings and a grid of days, 18 by 18."""
    rows = []
    for y in range(18):
        row = []
        for x in range(18):
            if x in (0, 17) or y in (1, 17):
                row.append(LINE + (255,))
            elif y < 1:
                row.append((0, 0, 0, 0) if x not in (4, 13) else LINE + (255,))
            elif y < 6:
                row.append(CALENDAR + (255,))
            elif (x - 1) % 4 == 0 or (y - 6) % 4 == 3:
                row.append(LINE + (200,))
            else:
                row.append(PAPER + (255,))
        rows.append(row)
    return rows
