"""VIGIL.ANS: a portrait, a hooded face lit from below by the candle in its hands."""

import math

import ansiart as aa

ROWS = 28
FULL, DARK, MEDIUM, LIGHT = 0xDB, 0xB2, 0xB1, 0xB0
CX = 80.0  # the figure's axis, in sub-cells
FACE_Y, FACE_RX, FACE_RY = 22.0, 8.5, 10.5  # rx in cells of width, ry in sub-cells
FLAME_Y = 37.5


def Hood(x, y):
    """How far inside the hood and robe (x, y) lies: > 0 inside."""
    dx = abs(x - CX) * 0.5  # in cells
    if y < 24:
        half = 16 * max(0.0, 1 - ((24 - y) / 21) ** 2) ** 0.5
    else:
        half = 16 + (y - 24) * 0.55
    return half - dx


def Scene(x, y):
    dxc = (x - CX) * 0.5  # cells from the axis
    # The candle's flame, and the candle itself.
    fy = (y - FLAME_Y) / 4.6
    if abs(fy) < 1 and abs(dxc) < 2.3 * (1 - fy * fy) ** 0.5 * (0.55 + 0.45 * (fy > 0)):
        return ("flame", 1 - abs(dxc) / 2.6 - 0.3 * max(0.0, -fy))
    if 41 <= y <= 52 and abs(dxc) <= 2.2:
        return ("wax", 0.9 - (y - 41) / 14 - 0.3 * (dxc > 0.8))
    # The hands, cupped round the candle.
    for side in (-1, 1):
        hx, hy = dxc - side * 4.6, y - 48.5
        h = (hx / 4.2) ** 2 + (hy / 4.2) ** 2
        if h < 1:
            light = 0.75 - hy / 9 - abs(hx) / 12
            return ("skin", max(0.0, min(1.0, light * 0.8)))
    # The face: an egg lit from below, darkening up into the hood's shadow.
    nx, ny = dxc / FACE_RX, (y - FACE_Y) / FACE_RY
    if nx * nx + ny * ny < 1:
        nz = (1 - nx * nx - ny * ny) ** 0.5
        light = max(0.0, 0.2 + 0.7 * ny + 0.5 * nz - 0.25 * abs(nx))
        shade = 0.55 + 0.45 * aa.Smooth(14, 26, y)
        # Eye sockets, the nose's ridge and the mouth.
        for side in (-1, 1):
            ex, ey = (dxc - side * 3.3) / 2.6, (y - 19.5) / 2.2
            if ex * ex + ey * ey < 1:
                return ("skin", 0.04)
        if abs(dxc) < 1.2 and 19 < y < 26.5:
            light = 0.35 + 0.5 * (y - 19) / 7.5 - 0.25 * (dxc > 0.3)
        if abs(dxc) < 2.2 and 26.5 <= y < 27.8:
            light = 0.9  # the underside of the nose catches the flame
        if abs(dxc) < 3.0 and 29.6 < y < 30.6:
            return ("skin", 0.08)
        return ("skin", max(0.0, min(1.0, light * shade)))
    inside = Hood(x, y)
    if inside > 0:
        # Folds of cloth, lighter where the candle reaches them.
        near = math.hypot(dxc * 1.6, y - FLAME_Y) / 30
        fold = 0.5 + 0.5 * math.sin(dxc * 1.3 + math.sin(y * 0.2) * 2)
        rim = 1.0 if inside < 1.3 else 0.0
        if (dxc / (FACE_RX + 3)) ** 2 + ((y - FACE_Y) / (FACE_RY + 3.5)) ** 2 > 1:
            t = 0.2 + max(0.0, 0.8 - near) * (0.4 + 0.6 * fold) + 0.2 * rim
        else:
            t = 0.0  # the deep shadow round the face
        return ("hood", max(0.0, min(1.0, t)))
    glow = math.hypot(dxc * 1.2, y - FLAME_Y)
    if glow < 26:
        return ("glow", 1 - glow / 26)
    return None


RAMPS = {
    "flame": [(DARK, 4, 6), (FULL, 6, 0), (FULL, 14, 0), (DARK, 15, 6), (FULL, 15, 0)],
    "wax": [(MEDIUM, 8, 0), (DARK, 7, 0), (FULL, 7, 0), (DARK, 15, 7)],
    "skin": [(0x20, 7, 0), (LIGHT, 4, 0), (MEDIUM, 4, 0), (DARK, 4, 0), (0x20, 7, 4), (LIGHT, 6, 4),
             (MEDIUM, 6, 4), (DARK, 6, 4), (0x20, 7, 6), (LIGHT, 14, 6), (MEDIUM, 14, 6)],
    "hood": [(0x20, 7, 0), (LIGHT, 8, 0), (MEDIUM, 8, 0), (DARK, 8, 0), (FULL, 8, 0), (DARK, 6, 8 - 8),
             (LIGHT, 6, 0), (MEDIUM, 6, 0), (DARK, 6, 0), (FULL, 6, 0)],
    "glow": [(0x20, 7, 0)] * 5 + [(LIGHT, 4, 0), (LIGHT, 6, 0)],
}


def Draw():
    cells = aa.Cells(ROWS)
    aa.ToneCells(cells, Scene, RAMPS)
    # A glint in each eye, the flame caught twice.
    for side in (-1, 1):
        col = int(CX / 2 + side * 3.4)
        cells.Set(col, 9, 0xFA, 14, 0)
    cells.Text(2, ROWS - 1, "he keeps the light when the lighthouse will not", 8)
    cells.Text(63, ROWS - 1, "vigil", 6)
    cells.Text(69, ROWS - 1, "\xfa", 8)
    cells.Text(71, ROWS - 1, "quill", 14)
    cells.Text(76, ROWS - 1, "/", 8)
    cells.Text(77, ROWS - 1, "mth", 6)
    return cells


if __name__ == "__main__":
    import sys
    cells = Draw()
    aa.Write(sys.argv[1], cells, "Vigil", "Quill", "Mothlight", "19950906")
    if len(sys.argv) > 2:
        aa.Preview(cells, sys.argv[2])
