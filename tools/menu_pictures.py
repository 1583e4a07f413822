"""The cell pictures of the page drop-down menu: a dark cell for an entry at rest, the brand's red for an
entry pressed or flashing its prompt mark, and a grey cell for the overlay entry that does not work for
the stock shown ("DPQYB_Menu_Disable.png").

Cells are 21 by 21 points with 5-point rounded corners and a one-point border; buttons stretch them at
their middle column and row, so the corners keep their size at any cell size.
"""
from ui_pictures import framed, rounded_box

SIZE, CORNER = 21, 5
FACES = {
    "normal": ((64, 70, 82), (46, 51, 60), (96, 104, 118)),
    "pressed": ((206, 40, 28), (150, 6, 0), (110, 0, 0)),
    "disabled": ((92, 92, 92), (78, 78, 78), (60, 60, 60)),
}


def cell(kind):
    top, bottom, border = FACES[kind]
    outer, inner = rounded_box(SIZE, SIZE, CORNER, 0.0), rounded_box(SIZE, SIZE, CORNER, 1.0)
    return framed(SIZE, SIZE, outer, inner, (top, bottom), border)
