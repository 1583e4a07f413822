"""The order form keypad's own keys, 103 by 53 points like the number pad's "." key (warning_pictures.py):
"ThreeZero.png" with three rings for the amount's "000", "ABC.png" with the letters for the code field's
switch to the letter keyboard. The letters are drawn from strokes.
"""
import math

from warning_pictures import _paint, _seg, face

INK = (30, 30, 30, 255)


def _key():
    return face(103, 53, 5, (252, 252, 252), (218, 220, 224), border=(160, 164, 170))


def three_zero():
    def ring(x, y):
        for cx in (37.5, 51.5, 65.5):
            d = math.hypot((x - cx) / 5.0, (y - 27) / 8.0)
            if 0.78 <= d <= 1.0:
                return INK
        return None
    return _paint(_key(), ring)


# Strokes of "A", "B" and "C" in a 12 by 18 box, placed side by side.
_LETTERS = [
    [(0, 18, 6, 0), (6, 0, 12, 18), (3, 10, 9, 10)],
    [(0, 0, 0, 18), (0, 0, 8, 0), (8, 0, 11, 3), (11, 3, 11, 6), (11, 6, 8, 9), (0, 9, 8, 9), (8, 9, 12, 12),
     (12, 12, 12, 15), (12, 15, 9, 18), (9, 18, 0, 18)],
    [(12, 2, 9, 0), (9, 0, 3, 0), (3, 0, 0, 4), (0, 4, 0, 14), (0, 14, 3, 18), (3, 18, 9, 18), (9, 18, 12, 16)],
]


def abc():
    def ink(x, y):
        for i, strokes in enumerate(_LETTERS):
            left = 29 + i * 17
            for ax, ay, bx, by in strokes:
                if _seg(x, y, left + ax, 18 + ay, left + bx, 18 + by) <= 1.3:
                    return INK
        return None
    return _paint(_key(), ink)
