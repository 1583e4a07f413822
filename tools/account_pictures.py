"""The account pages' pictures: the native login page's buttons ("Reg.png" light grey and "Login.png" red,
each with its pressed form, and "anniu-2.png", the grey register button while its code countdown runs),
the registration form's buttons ("dialog_bg_login.png" and its pressed form, "customer_service_bg.png"
and its pressed form), the notice panel's background ("wenxinTips.png") and close button
("Brokerage_tips.png"), and the check box's two states ("com_btn_check.png", "com_btn_checked.png").
Buttons are rounded rectangles with a vertical gradient and a border; they stretch at their middle.
"""
import math

from ui_pictures import blend, coverage, framed, near_segment


def _rounded(w, h, r, inset):
    x0, y0, x1, y1 = inset, inset, w - inset, h - inset
    rr = max(0.0, r - inset)

    def inside(px, py):
        if not (x0 <= px <= x1 and y0 <= py <= y1):
            return False
        cx = min(max(px, x0 + rr), x1 - rr)
        cy = min(max(py, y0 + rr), y1 - rr)
        return math.hypot(px - cx, py - cy) <= rr

    return inside


def button(w, h, top, bottom, border, radius=6):
    return framed(w, h, _rounded(w, h, radius, 0.0), _rounded(w, h, radius, 1.0), (top, bottom), border)


def check_box(ticked, size=22):
    rows = button(size, size, (255, 255, 255), (232, 232, 232), (120, 120, 120), radius=3)
    if not ticked:
        return rows
    start, knee, end = (5.0, 11.5), (9.5, 16.0), (17.5, 5.5)

    def inside(px, py):
        return near_segment(px, py, start, knee, 2.6) or near_segment(px, py, knee, end, 2.6)

    tick = (210, 30, 30)
    for y in range(size):
        for x in range(size):
            a = coverage(inside, x, y)
            if a:
                r, g, b, alpha = rows[y][x]
                rows[y][x] = blend((r, g, b), tick, a) + (alpha,)
    return rows


PICTURES = {
    "Reg.png": lambda: button(40, 45, (250, 250, 250), (214, 214, 214), (150, 150, 150)),
    "RegPess.png": lambda: button(40, 45, (200, 200, 200), (176, 176, 176), (130, 130, 130)),
    "Login.png": lambda: button(40, 45, (232, 64, 56), (190, 24, 20), (150, 16, 12)),
    "LoginPress.png": lambda: button(40, 45, (180, 30, 24), (150, 16, 12), (120, 10, 8)),
    "anniu-2.png": lambda: button(40, 45, (206, 206, 206), (186, 186, 186), (160, 160, 160)),
    "dialog_bg_login.png": lambda: button(40, 45, (250, 250, 250), (220, 220, 220), (150, 150, 150)),
    "dialog_bg_press.png": lambda: button(40, 45, (70, 120, 200), (40, 84, 160), (30, 60, 120)),
    "customer_service_bg.png": lambda: button(40, 50, (255, 255, 255), (240, 240, 240), (200, 200, 200)),
    "customer_service_bg_press.png": lambda: button(40, 50, (220, 220, 220), (200, 200, 200), (170, 170, 170)),
    "wenxinTips.png": lambda: button(40, 40, (255, 252, 240), (250, 240, 214), (226, 200, 150), radius=10),
    "Brokerage_tips.png": lambda: button(40, 36, (232, 64, 56), (190, 24, 20), (150, 16, 12)),
    "com_btn_check.png": lambda: check_box(False),
    "com_btn_checked.png": lambda: check_box(True),
}
