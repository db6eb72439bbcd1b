"""LAMPLIT.ANS: the advertisement of the Lamplit Room, Mothlight's home board."""

import math

import ansiart as aa
import blockfont as bf

ROWS = 24
FULL, DARK, MEDIUM, LIGHT = 0xDB, 0xB2, 0xB1, 0xB0

DUSK_FILL = [(FULL, 15, 0), (DARK, 13, 5), (FULL, 13, 0), (DARK, 13, 5), (FULL, 5, 0), (MEDIUM, 5, 1)]
DUSK_EDGE = [15, 13, 13, 13, 5, 5]
LAMP_X = 140.0  # the oil lamp's axis, in sub-cells


def Lamp(x, y):
    dx = (x - LAMP_X) * 0.56
    # The flame: a drop with a white heart.
    fy = (y - 18) / 5.0
    if -1 < fy < 1 and abs(dx) < 2.2 * (1 - fy * fy) ** 0.5 * (0.6 + 0.4 * (fy > 0)):
        return ("flame", 1 - abs(dx) / 2.4 - 0.3 * max(0.0, -fy))
    # The glass chimney, a bulb that narrows to a neck.
    if 10 <= y <= 28:
        t = (y - 10) / 18
        half = 3.2 + 3.4 * math.sin(t * math.pi) ** 1.5
        if abs(dx) <= half:
            edge = abs(dx) / half
            return ("glass", 0.25 + 0.55 * edge + 0.3 * (dx < -half * 0.5))
    # The brass font and its foot.
    if 28 < y <= 36:
        half = 7.5 - abs(y - 32) * 0.6
        if abs(dx) <= half:
            return ("brass", 0.8 - (dx + half) / (2 * half) * 0.7)
    if 36 < y <= 38 and abs(dx) <= 5:
        return ("brass", 0.35)
    # Light spilling around it.
    glow = math.hypot(dx, (y - 19) * 0.9)
    if glow < 22:
        return ("glow", 1 - glow / 22)
    return None


RAMPS = {
    "flame": [(DARK, 6, 4), (FULL, 14, 0), (DARK, 15, 6), (FULL, 15, 0)],
    "glass": [(0x20, 7, 0), (0x20, 7, 0), (LIGHT, 8, 0), (LIGHT, 7, 0), (MEDIUM, 7, 0), (DARK, 15, 7)],
    "brass": [(MEDIUM, 6, 0), (DARK, 6, 0), (FULL, 6, 0), (DARK, 14, 6), (FULL, 14, 0)],
    "glow": [(0x20, 7, 0)] * 4 + [(LIGHT, 8, 0), (LIGHT, 6, 0), (MEDIUM, 6, 0)],
}


def Box(cells, left, top, width, height, colour):
    cells.Text(left, top, "\xc9" + "\xcd" * (width - 2) + "\xbb", colour)
    for r in range(top + 1, top + height - 1):
        cells.Text(left, r, "\xba", colour)
        cells.Text(left + width - 1, r, "\xba", colour)
    cells.Text(left, top + height - 1, "\xc8" + "\xcd" * (width - 2) + "\xbc", colour)


def Line(cells, column, row, parts):
    """parts: (text, colour) pairs written one after another."""
    for text, colour in parts:
        cells.Text(column, row, text, colour)
        column += len(text)


def Draw():
    cells = aa.Cells(ROWS)
    aa.ToneCells(cells, lambda x, y: Lamp(x, y + 6), RAMPS, rows=range(1, 16))
    top = 2
    logo = bf.Logo(bf.MEDIUM, "LAMPLIT", 2, top, gap=2)
    room = bf.Logo(bf.MEDIUM, "ROOM", 24, top + 7, gap=2)
    for word in (logo, room):
        shade = bf.Logo(bf.MEDIUM, "LAMPLIT" if word is logo else "ROOM", 2 if word is logo else 24,
                        top if word is logo else top + 7, gap=2, dx=1, dy=1)
        aa.FillMask(cells, shade.Inside, lambda r: (LIGHT, 1, 0), lambda r: 1)
    for word, first in ((logo, top), (room, top + 7)):
        aa.FillMask(cells, word.Inside, lambda r, f=first: DUSK_FILL[max(0, min(5, r - f))],
                    lambda r, f=first: DUSK_EDGE[max(0, min(5, r - f))])
    Line(cells, 2, top + 9, [("\xc4" * 18, 5), (" b b s", 13)])

    Line(cells, 24, 0, [("\xfa\xf9\xfe ", 5), ("pull up a chair, the lamp is lit", 13), (" \xfe\xf9\xfa", 5)])

    Box(cells, 2, 16, 76, 8, 5)
    Line(cells, 4, 17, [("node 1 ", 13), ("\xfa ", 5), ("555-0143", 15), (" \xfa ", 5),
                        ("28.8k v.34", 14)])
    Line(cells, 42, 17, [("sysop  ", 5), ("tallow", 15)])
    Line(cells, 4, 18, [("node 2 ", 13), ("\xfa ", 5), ("555-0187", 15), (" \xfa ", 5),
                        ("14.4k v.32bis", 14)])
    Line(cells, 42, 18, [("co-ops ", 5), ("wren", 7), (", ", 5), ("hob", 7)])
    Line(cells, 4, 19, [("mothlight world hq", 13), (" \xfa ", 5), ("zephyr distribution site", 7),
                        (" \xfa ", 5), ("1.2 gigs online", 7)])
    Line(cells, 4, 20, [("ansi \xfa pixels \xfa demos \xfa mods \xfa the lampblack pack first", 7)])
    Line(cells, 4, 21, [("harbourline 2.10", 6), (" \xfa ", 5), ("open 22:00 to 06:00, every night", 7)])
    Line(cells, 4, 22, [("artists upload without ratios. lamers sit in the dark.", 8)])
    cells.Text(68, 22, "online", 14, blink=True)
    for i in range(4, 76):
        for r in (19, 20):
            if cells.cells[r][i][0] == 0xFA:
                cells.cells[r][i][1] = 5
    # The artist signs in the box's bottom edge.
    Line(cells, 56, 23, [(" ad", 8), (" \xfa ", 5), ("juniper", 13), ("/", 8), ("mth ", 5)])
    return cells


if __name__ == "__main__":
    import sys
    cells = Draw()
    aa.Write(sys.argv[1], cells, "Lamplit Room BBS", "Juniper", "Mothlight", "19950828")
    if len(sys.argv) > 2:
        aa.Preview(cells, sys.argv[2])
