"""MOTHLITE.ANS: the Mothlight group logo, a moth in lamplight over the group's name."""

import math

import ansiart as aa
import blockfont as bf

ROWS = 24
FULL, DARK, MEDIUM, LIGHT = 0xDB, 0xB2, 0xB1, 0xB0

LAMP_FILL = [(FULL, 15, 0), (DARK, 14, 6), (FULL, 14, 0), (MEDIUM, 14, 6), (DARK, 6, 4), (MEDIUM, 6, 4)]
LAMP_EDGE = [15, 14, 14, 14, 6, 6]
LOGO_TOP = 13
MOTH_X, MOTH_Y = 80.0, 15.0  # in sub-cells


def Ellipse(x, y, cx, cy, rx, ry, angle):
    a = math.radians(angle)
    dx, dy = (x - cx) * 0.56, y - cy  # sub-cells are taller than wide
    u = dx * math.cos(a) + dy * math.sin(a)
    v = -dx * math.sin(a) + dy * math.cos(a)
    return (u / rx) ** 2 + (v / ry) ** 2


def Moth(x, y):
    mx = MOTH_X + abs(x - MOTH_X)  # the wings mirror each other
    if Ellipse(x, y, MOTH_X, MOTH_Y + 1, 1.6, 6.5, 0) < 1:
        return ("body", 0.3 + 0.5 * (y < MOTH_Y))
    fore = Ellipse(mx, y, MOTH_X + 13, MOTH_Y - 3.5, 13, 5.2, -18)
    hind = Ellipse(mx, y, MOTH_X + 9, MOTH_Y + 5, 8.5, 4.4, 28)
    if fore < 1:
        spot = Ellipse(mx, y, MOTH_X + 17, MOTH_Y - 4.5, 2.6, 2.0, 0)
        if spot < 1:
            return ("eye", 1 - spot)
        vein = abs(math.sin((mx - MOTH_X) * 0.35 + y * 0.2))
        return ("wing", min(1.0, 0.25 + 0.55 * (1 - fore) + 0.2 * (vein > 0.92)))
    if hind < 1:
        return ("hind", 0.2 + 0.7 * (1 - hind))
    glow = math.hypot((x - MOTH_X) * 0.56, (y - MOTH_Y) * 1.0)
    if glow < 30:
        return ("glow", 1 - glow / 30)
    return None


RAMPS = {
    "body": [(DARK, 6, 0), (FULL, 6, 0), (DARK, 14, 6)],
    "wing": [(LIGHT, 7, 8), (MEDIUM, 7, 0), (DARK, 7, 0), (0x20, 7, 7), (LIGHT, 15, 7), (MEDIUM, 15, 7)],
    "hind": [(LIGHT, 6, 0), (MEDIUM, 6, 0), (DARK, 6, 0), (0x20, 7, 6), (LIGHT, 14, 6)],
    "eye": [(MEDIUM, 4, 0), (FULL, 4, 0), (FULL, 12, 0), (DARK, 15, 4)],
    "glow": [(0x20, 7, 0)] * 5 + [(LIGHT, 8, 0), (LIGHT, 8, 0), (LIGHT, 6, 0), (MEDIUM, 6, 0)],
}


def Draw():
    cells = aa.Cells(ROWS)
    aa.ToneCells(cells, Moth, RAMPS)
    cells.Text(29, 0, "mothlight presents", 8)
    cells.Text(48, 0, "\xfa\xfa\xfa", 6)
    # Feelers: thin lines reaching up from the head.
    for dx, row, ch in ((-1, 3, "\\"), (-2, 2, "\xfa"), (1, 3, "/"), (2, 2, "\xfa")):
        cells.Text(40 + dx - (1 if dx < 0 else 0), row, ch, 7)
    width = bf.Width(bf.MEDIUM, "MOTHLIGHT", gap=2)
    left = (80 - width) // 2
    logo = bf.Logo(bf.MEDIUM, "MOTHLIGHT", left, LOGO_TOP, gap=2)
    shadow = bf.Logo(bf.MEDIUM, "MOTHLIGHT", left, LOGO_TOP, gap=2, dx=1, dy=1)
    aa.FillMask(cells, shadow.Inside, lambda r: (LIGHT, 4, 0), lambda r: 4)
    aa.FillMask(cells, logo.Inside, lambda r: LAMP_FILL[max(0, min(5, r - LOGO_TOP))],
                lambda r: LAMP_EDGE[max(0, min(5, r - LOGO_TOP))])

    row = LOGO_TOP + 7
    cells.Text(left, row, "\xc4" * width, 6)
    cells.Text(left + 2, row, " ansi \xfa pixels \xfa words ", 14)
    for i, ch in enumerate(" ansi \xfa pixels \xfa words "):
        if ch == "\xfa":
            cells.cells[row][left + 2 + i][1] = 4
    cells.Text(left + width - 20, row, " est. 1993 ", 6)
    cells.Text(left + width - 9, row, "\xfa", 4)
    members = "quill \xfa sable \xfa fennec \xfa flint \xfa juniper \xfa wren \xfa tallow"
    cells.Text((80 - len(members)) // 2, row + 1, members, 7)
    for i, ch in enumerate(members):
        if ch == "\xfa":
            cells.cells[row + 1][(80 - len(members)) // 2 + i][1] = 6
    news = "lampblack \xc4 the new pack \xc4 out november 1st"
    cells.Text((80 - len(news)) // 2, row + 2, news, 6)
    cells.Text(0, ROWS - 1, "mothlight hq: lamplit room", 8)
    cells.Text(64, ROWS - 1, "logo", 8)
    cells.Text(69, ROWS - 1, "flint", 14)
    cells.Text(74, ROWS - 1, "/", 8)
    cells.Text(75, ROWS - 1, "mth", 6)
    return cells


if __name__ == "__main__":
    import sys
    cells = Draw()
    aa.Write(sys.argv[1], cells, "Mothlight", "Flint", "Mothlight", "19950820")
    if len(sys.argv) > 2:
        aa.Preview(cells, sys.argv[2])
