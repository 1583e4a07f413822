"""The pictures of the message centre: the day header strip msgCenter_Title_bg.png, 20 points high, a
dark slate gradient stretched by the page over the row's width (cap 4)."""


def title_strip():
    width, height = 9, 20
    top, bottom = (112, 124, 140), (78, 88, 102)
    rows = []
    for y in range(height):
        share = y / (height - 1)
        colour = tuple(round(top[i] + (bottom[i] - top[i]) * share) for i in range(3)) + (255,)
        rows.append([colour] * width)
    return rows


PICTURES = {"msgCenter_Title_bg.png": title_strip}
