"""VALLEY.ANS: dusk over a mountain lake, pines in front, a lit cabin on the shore."""

import math

import ansiart as aa

ROWS = 24
LIFT = 12  # the scene is drawn this many sub-cells higher than its coordinates
HORIZON = 45.0  # the lake's far shore, in sub-cells (two per row)


def Ridge(x, base, height, seed, roughness):
    return base - height * aa.Fbm(x * roughness, seed * 3.1, 4, seed)


def Pine(cx, base, height, width):
    def Inside(x, y):
        if y > base or y < base - height:
            return False
        t = (y - (base - height)) / height
        # Layers of branches: each tier wider at its foot.
        tier = (t * 4) % 1.0
        half = width * (0.15 + 0.85 * t) * (0.6 + 0.4 * tier) / 2
        return abs(x - cx) <= half or (abs(x - cx) < 0.8 and y > base - 2)
    return Inside


PINES = [Pine(10, 61, 32, 30), Pine(30, 61, 22, 22), Pine(150, 61, 36, 34), Pine(128, 61, 22, 22),
         Pine(162, 61, 20, 18), Pine(46, 60, 12, 12)]


def SkyTone(y):
    return max(0.0, min(1.0, (y - 21) / (HORIZON - 21)))


def FarRidge(x):
    return Ridge(x, 44, 16, 1, 0.022)


def NearRidge(x):
    return Ridge(x, HORIZON + 1, 9, 2, 0.03) + 2 * math.sin(x * 0.03)


def Shore(x):
    return 54 + 1.5 * math.sin(x * 0.05) + 1.0 * math.sin(x * 0.13)


SUN_X, SUN_R = 104.0, 7.0


def Scene(x, y):
    shore = Shore(x)
    for p in PINES:
        if p(x, y):
            return ("pine", aa.Hash(int(x), int(y), 3))
    if 96 <= x <= 114 and 52 <= y <= 58:
        if 100 <= x <= 104 and 54 <= y <= 56:
            return ("window", 0.5)
        return ("cabin", 0.3 if x < 105 else 0.7)
    if 94 <= x <= 116 and 48 <= y < 52 and abs(x - 105) <= (y - 48) * 3 + 3:
        return ("roof", 0.5)
    if y >= shore:
        return ("ground", 1 - (y - shore) / 10)
    if y >= HORIZON:
        # The lake mirrors the sky, darker the nearer it comes; the sun lays a road of light.
        depth = (y - HORIZON) / (shore - HORIZON)
        ripple = math.sin(x * 0.9 + y * 2.1) * 0.5 + 0.5
        half = SUN_R * (0.9 - 0.5 * depth)
        if abs(x - SUN_X) < half * 2 and ripple > 0.55:
            return ("glint", 1 - abs(x - SUN_X) / (half * 2))
        return ("lake", max(0.0, 0.85 - depth * 0.8 - 0.1 * ripple))
    near = NearRidge(x)
    if y >= near:
        slope = NearRidge(x + 2) - NearRidge(x - 2)
        return ("hills", max(0.0, min(1.0, 0.45 - slope * 0.25 - (y - near) * 0.03)))
    far = FarRidge(x)
    if y >= far:
        if y < far + 1.5 + (34 - far) * 0.15 and far < 34:
            return ("snow", 0.5)
        slope = FarRidge(x + 2) - FarRidge(x - 2)
        return ("far", max(0.0, min(1.0, 0.5 - slope * 0.2 - (y - far) * 0.02)))
    sun_y = FarRidge(SUN_X) - 1
    if math.hypot((x - SUN_X) * 0.56, y - sun_y) < SUN_R:
        d = math.hypot((x - SUN_X) * 0.56, y - sun_y) / SUN_R
        return ("sun", 1 - d)
    return ("sky", SkyTone(y))


RAMPS = {
    "sky": [(0x20, 7, 0)] * 2 + aa.Gradient((1, 0), (5, 1), (4, 5), (6, 4), (14, 6)),
    "sun": [(0xDB, 6, 0), (0xDB, 14, 0), (0xDB, 14, 0), (0xDB, 14, 0), (0xDB, 15, 0)],
    "far": aa.Gradient((1, 0), (5, 1))[2:],
    "snow": [(0xDB, 7, 0)],
    "hills": [(0xB0, 2, 0), (0xB1, 2, 0), (0xB2, 2, 0), (0x20, 7, 2)],
    "lake": [(0x20, 7, 0), (0xB0, 1, 0), (0xB1, 1, 0), (0xB2, 1, 0), (0x20, 7, 1), (0xB0, 5, 1),
             (0xB1, 5, 1)],
    "glint": [(0xB0, 6, 1), (0xB1, 14, 1), (0xB2, 14, 6), (0xDB, 15, 0)],
    "ground": [(0x20, 7, 0), (0x20, 7, 0), (0xB0, 2, 0)],
    "pine": [(0x20, 7, 0)] * 5 + [(0xB0, 2, 0)],
    "cabin": [(0xB2, 6, 0), (0xB1, 6, 0)],
    "roof": [(0xB2, 4, 0)],
    "window": [(0xDB, 14, 0)],
}


def Draw():
    cells = aa.Cells(ROWS)
    aa.ToneCells(cells, lambda x, y: Scene(x, y + LIFT), RAMPS)
    # Stars in the dark top of the sky.
    for row in range(0, 5):
        for col in range(aa.COLUMNS):
            h = aa.Hash(col, row, 11)
            if cells.cells[row][col][0] == 0x20 and cells.cells[row][col][2] == 0 and h > 0.94:
                ch = "\xfa" if h < 0.98 else ("*" if h < 0.995 else "\x0f")
                cells.Text(col, row, ch, 15 if h > 0.97 else 7)
            elif cells.cells[row][col][0] == 0xB0 and h > 0.97:
                cells.cells[row][col] = [0xFA, 9, cells.cells[row][col][2], False]
    cells.Text(62, 23, "valley", 2)
    cells.Text(69, 23, "\xfa", 8)
    cells.Text(71, 23, "sable", 10)
    cells.Text(76, 23, "/", 8)
    cells.Text(77, 23, "mth", 2)
    return cells


if __name__ == "__main__":
    import sys
    cells = Draw()
    aa.Write(sys.argv[1], cells, "Valley", "Sable", "Mothlight", "19950902")
    if len(sys.argv) > 2:
        aa.Preview(cells, sys.argv[2])
