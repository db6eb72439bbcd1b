"""ZEPHYR.ANS: the magazine's logo, chrome letters in a west wind, with the issue's 4."""

import math

import ansiart as aa
import blockfont as bf

ROWS = 24


FULL, DARK, MEDIUM, LIGHT, UPPER, LOWER = 0xDB, 0xB2, 0xB1, 0xB0, 0xDF, 0xDC

# Chrome: sky above the waist of each letter, a bright horizon, deep blue below.
CHROME_FILL = [(FULL, 15, 0), (DARK, 15, 3), (FULL, 11, 0), (DARK, 11, 3), (FULL, 3, 0),
               (MEDIUM, 9, 3), (FULL, 9, 0)]
CHROME_EDGE = [15, 15, 11, 11, 3, 9, 9]
# The issue number burns from white through yellow to red.
FIRE_FILL = [(FULL, 15, 0), (DARK, 15, 6), (FULL, 14, 0), (DARK, 14, 6), (MEDIUM, 14, 6),
             (DARK, 12, 6), (FULL, 12, 0), (DARK, 12, 4), (MEDIUM, 12, 4), (FULL, 4, 0)]
FIRE_EDGE = [15, 15, 14, 14, 14, 12, 12, 12, 4, 4]

TOP = 7  # first row of the letters


def Streak(cells, y0, amp, k, phase, start, end):
    """A gust of wind: a thin line of half blocks that fades in and out at its ends."""
    for x in range(start, end):
        y = int(round((y0 + amp * math.sin(x * k + phase)) * 2))
        row, half = y // 2, y % 2
        if not (0 <= row < cells.rows) or cells.cells[row][x][0] != 0x20:
            continue
        edge = min(x - start, end - 1 - x)
        if edge < 2:
            cells.Set(x, row, 0xFA, 8)
        elif edge < 5:
            cells.Set(x, row, LOWER if half else UPPER, 1)
        else:
            cells.Set(x, row, LOWER if half else UPPER, 3 if edge < 14 else 11)


def Draw():
    cells = aa.Cells(ROWS)
    word = bf.Logo(bf.BIG, "ZEPHYR", 1, TOP, gap=2)
    four = bf.Logo(bf.BIG, "4", word.right + 3, TOP - 2)
    shadow = bf.Logo(bf.BIG, "ZEPHYR", 1, TOP, gap=2, dx=1, dy=1)
    shadow4 = bf.Logo(bf.BIG, "4", word.right + 3, TOP - 2, dx=1, dy=1)
    rows = range(ROWS)

    # The shadow first, one cell right and half a cell down; the letters cover most of it.
    aa.FillMask(cells, lambda x, y: shadow.Inside(x, y) or shadow4.Inside(x, y),
                lambda r: (MEDIUM, 8, 0), lambda r: 8, rows)
    aa.FillMask(cells, word.Inside, lambda r: CHROME_FILL[max(0, min(6, r - TOP))],
                lambda r: CHROME_EDGE[max(0, min(6, r - TOP))], rows)
    aa.FillMask(cells, four.Inside, lambda r: FIRE_FILL[max(0, min(9, r - TOP + 2))],
                lambda r: FIRE_EDGE[max(0, min(9, r - TOP + 2))], rows)

    # Gusts behind the letters, where the cells are still empty.
    Streak(cells, 3.6, 0.6, 0.09, 0.0, 0, 46)
    Streak(cells, 4.7, 0.5, 0.11, 2.0, 24, 62)
    Streak(cells, 15.6, 0.7, 0.08, 1.0, 6, 58)
    Streak(cells, 16.7, 0.5, 0.12, 2.6, 40, 79)

    # The gallery's title above the logo.
    cells.Colours(29, 0, "\xfa \xf9 \xfe zephyr gallery \xfe \xf9 \xfa", [8, 8, 7, 7, 7, 3, 3, 3, 11, 11, 11, 15, 11, 11, 3, 3, 3, 7, 7, 7, 8, 8])
    cells.Text(0, 1, "\xfa" + "\xc4" * 6, 8)
    cells.Colours(8, 1, "zephyr", [8, 3, 11, 15, 11, 3])
    cells.Text(15, 1, "\xc4" * 52 + "\xfa", 8)
    cells.Text(68, 1, "[", 8)
    cells.Colours(69, 1, "issue 4", [3, 11, 15, 11, 3, 8, 14])
    cells.Text(76, 1, "]", 8)
    tag = "t h e   p c   d i s k   m a g a z i n e"
    y = 19
    left = (80 - len(tag) - 8) // 2
    cells.Text(left, y, "\xc4\xc4\xc4 ", 1)
    cells.Colours(left + 4, y, tag, [9] * 2 + [11] * 4 + [15] * 8 + [11] * 14 + [9] * 20)
    cells.Text(left + 4 + len(tag), y, " \xc4\xc4\xc4", 1)
    line2 = "issue four \xfa september 1995 \xfa the west wind of the scene"
    x0 = (80 - len(line2)) // 2
    cells.Text(x0, 21, line2, 3)
    for x in range(x0, x0 + len(line2)):
        if cells.cells[21][x][0] == 0xFA:
            cells.cells[21][x][1] = 14
    cells.Text(1, 23, "\xc4" * 62, 8)
    cells.Text(64, 23, "logo", 8)
    cells.Text(69, 23, "vellum", 7)
    cells.Text(75, 23, "/", 8)
    cells.Text(76, 23, "zpr", 3)
    return cells


if __name__ == "__main__":
    import sys
    cells = Draw()
    aa.Write(sys.argv[1], cells, "Zephyr", "Vellum", "Zephyr", "19950914")
    if len(sys.argv) > 2:
        aa.Preview(cells, sys.argv[2])
