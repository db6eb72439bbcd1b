"""ORBIT.ANS: a ringed planet rising behind its moon, and a little ship heading out."""

import math

import ansiart as aa

ROWS = 24
FULL, DARK, MEDIUM, LIGHT = 0xDB, 0xB2, 0xB1, 0xB0
PX, PY, PR = 104.0, 22.0, 15.0  # the planet, radius in rows' worth of sub-cells
LIGHT_DIR = (-0.6, -0.5, 0.62)  # the sun is up and to the left


def Shade(nx, ny):
    nz = max(0.0, 1 - nx * nx - ny * ny) ** 0.5
    lx, ly, lz = LIGHT_DIR
    return max(0.0, nx * lx + ny * ly + nz * lz)


def Ring(x, y):
    """Where the ring plane crosses (x, y): its radius in planet radii, and front or back."""
    dx, dy = (x - PX) * 0.56, (y - PY)
    # The ring is tilted: a flattened ellipse, turned a little.
    a = math.radians(-9)
    u = dx * math.cos(a) + dy * math.sin(a)
    v = -dx * math.sin(a) + dy * math.cos(a)
    r = math.hypot(u, v / 0.24) / PR
    return r, v > 0


def Scene(x, y):
    dx, dy = (x - PX) * 0.56 / PR, (y - PY) / PR
    r, front = Ring(x, y)
    in_ring = 1.25 < r < 1.85 and not 1.52 < r < 1.58
    if in_ring and front:
        return ("ring", 0.3 + 0.5 * (r < 1.52) + 0.2 * (dx < 0))
    if dx * dx + dy * dy < 1:
        light = Shade(dx, dy)
        band = math.sin(dy * 9 + 0.6 * math.sin(dx * 4)) * 0.5 + 0.5
        # The ring's shadow falls across the planet below its middle.
        shadow = 0.35 if 0.28 < dy < 0.4 else 0.0
        return ("planet", max(0.0, light * (0.8 + 0.25 * band) - shadow))
    if in_ring:
        return ("ring", 0.2 + 0.5 * (r < 1.52) + 0.2 * (dx < 0))
    mdx, mdy = (x - 30) * 0.56 / 6.0, (y - 10) / 6.0
    if mdx * mdx + mdy * mdy < 1:
        crater = aa.Fbm(x * 0.35, y * 0.35, 3, 5) > 0.62
        return ("moon", Shade(mdx, mdy) * (0.7 if crater else 1.0))
    return None


RAMPS = {
    "planet": [(0x20, 7, 0), (LIGHT, 4, 0), (MEDIUM, 4, 0), (DARK, 4, 0), (0x20, 7, 4),
               (LIGHT, 6, 4), (MEDIUM, 6, 4), (DARK, 6, 4), (0x20, 7, 6), (MEDIUM, 14, 6),
               (DARK, 14, 6), (FULL, 14, 0)],
    "ring": [(LIGHT, 8, 0), (MEDIUM, 8, 0), (LIGHT, 7, 0), (MEDIUM, 7, 0), (DARK, 7, 0), (FULL, 7, 0)],
    "moon": [(0x20, 7, 0), (LIGHT, 8, 0), (MEDIUM, 8, 0), (DARK, 8, 0), (FULL, 8, 0), (MEDIUM, 7, 0),
             (DARK, 7, 0), (FULL, 7, 0), (DARK, 15, 7), (FULL, 15, 0)],
}


def Draw():
    cells = aa.Cells(ROWS)
    aa.ToneCells(cells, Scene, RAMPS)
    for row in range(ROWS - 1):
        for col in range(aa.COLUMNS):
            h = aa.Hash(col, row, 21)
            if cells.cells[row][col][0] == 0x20 and cells.cells[row][col][2] == 0 and h > 0.955:
                ch, fg = ("\xfa", 8) if h < 0.975 else ("\xf9", 7) if h < 0.99 else ("*", 15)
                if h > 0.997:
                    ch, fg = "\x0f", 11
                cells.Text(col, row, ch, fg)
    # The ship: a small shuttle leaving a trail towards the lower left.
    for i, col in enumerate(range(2, 20)):
        cells.Text(col, 20 - i // 5, "\xfa" if i % 2 else "\xf9", 1 if i < 6 else 9)
    cells.Text(20, 17, "\xdc\xdc", 7)
    cells.Text(20, 16, "\xdc", 15)
    cells.Text(22, 17, "\xdf", 12)
    cells.Text(19, 17, "\xfe", 11)
    cells.Text(2, ROWS - 1, "out past the last buoy, where the signal gives up", 8)
    for i, ch in enumerate("orbit"):
        cells.Text(62 + i, ROWS - 1, ch, [4, 6, 14, 6, 4][i])
    cells.Text(68, ROWS - 1, "\xfa", 8)
    cells.Text(70, ROWS - 1, "fennec", 14)
    cells.Text(76, ROWS - 1, "/", 8)
    cells.Text(77, ROWS - 1, "mth", 6)
    return cells


if __name__ == "__main__":
    import sys
    cells = Draw()
    aa.Write(sys.argv[1], cells, "Orbit", "Fennec", "Mothlight", "19950911")
    if len(sys.argv) > 2:
        aa.Preview(cells, sys.argv[2])
