"""The stock order form's pictures as rows of (red, green, blue, alpha) pixels for png.write_png_rgba,
drawn at twice the size they show at: the submit and refresh button faces, the price step buttons, the
order value's background, and the book's pick highlight and border.
"""


def _rounded(width, height, radius, fill, border=None):
    clear = (0, 0, 0, 0)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            dx = max(radius - x, 0, x - (width - 1 - radius))
            dy = max(radius - y, 0, y - (height - 1 - radius))
            d = (dx * dx + dy * dy) ** 0.5
            if d > radius:
                row.append(clear)
            elif border and d > radius - 2 or border and (x < 2 or y < 2 or x >= width - 2 or y >= height - 2):
                row.append(border)
            else:
                row.append(fill)
        rows.append(row)
    return rows


def button_face(colour):
    return _rounded(40, 40, 8, colour)


def buy_normal():
    return button_face((224, 49, 49, 255))


def buy_on():
    return button_face((168, 30, 30, 255))


def sale_normal():
    return button_face((32, 142, 64, 255))


def sale_on():
    return button_face((20, 100, 44, 255))


def refresh_bg():
    return button_face((90, 120, 170, 255))


def refresh_fg():
    return button_face((60, 84, 128, 255))


def _sign(plus):
    rows = _rounded(60, 62, 8, (232, 235, 239, 255), (180, 186, 194, 255))
    dark = (60, 66, 76, 255)
    for i in range(16, 44):
        for w in range(-2, 2):
            rows[31 + w][i] = dark
            if plus:
                rows[i + 1][30 + w] = dark
    return rows


def add():
    return _sign(True)


def sub():
    return _sign(False)


def data_money():
    return _rounded(160, 42, 10, (240, 130, 30, 230))


def highlight():
    return _rounded(252, 36, 4, (255, 200, 60, 110), (240, 150, 20, 255))


def border():
    width, height = 252, 390
    line = (200, 204, 210, 255)
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for x in range(width):
        rows[0][x] = rows[1][x] = rows[height - 1][x] = rows[height - 2][x] = line
        rows[height // 2][x] = line
    for y in range(height):
        rows[y][0] = rows[y][1] = rows[y][width - 1] = rows[y][width - 2] = line
    return rows
