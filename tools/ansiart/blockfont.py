"""Block letters drawn by hand in whole and half cells, the way logos were built in an ANSI
editor. Each glyph is a list of rows; a logo takes its colours from ansiart.FillMask, so the
same letters can be chrome, fire or moonlight."""

BIG = {  # 9 wide, 7 tall, stems three cells wide
    "Z": ["█████████",
          "▀▀▀▀▀▄██▀",
          "    ▄██▀ ",
          "  ▄██▀   ",
          " ▄██▀    ",
          "███▄▄▄▄▄▄",
          "█████████"],
    "E": ["█████████",
          "███▀▀▀▀▀▀",
          "███      ",
          "███████  ",
          "███      ",
          "███▄▄▄▄▄▄",
          "█████████"],
    "P": ["████████▄",
          "███▀▀▀███",
          "███   ███",
          "███▄▄▄██▀",
          "███▀▀▀▀  ",
          "███      ",
          "███      "],
    "H": ["███   ███",
          "███   ███",
          "███▄▄▄███",
          "███▀▀▀███",
          "███   ███",
          "███   ███",
          "███   ███"],
    "Y": ["███   ███",
          "███   ███",
          "▀██▄▄▄██▀",
          "  ▀███▀  ",
          "   ███   ",
          "   ███   ",
          "   ███   "],
    "R": ["████████▄",
          "███▀▀▀███",
          "███   ███",
          "███▄▄▄██▀",
          "███▀███▄ ",
          "███  ▀███",
          "███   ███"],
    "4": ["███    ███ ",
          "███    ███ ",
          "███    ███ ",
          "███    ███ ",
          "███▄▄▄▄███▄",
          "▀▀▀▀▀▀▀███▀",
          "       ███ ",
          "       ███ ",
          "       ███ ",
          "       ▀▀▀ "],
}

MEDIUM = {  # 7 wide, 6 tall, stems two cells wide
    "A": ["▄█████▄",
          "██▀▀▀██",
          "██   ██",
          "███████",
          "██▀▀▀██",
          "██   ██"],
    "G": ["▄█████▄",
          "██▀▀▀▀▀",
          "██  ▄▄▄",
          "██  ▀██",
          "██▄▄▄██",
          "▀█████▀"],
    "H": ["██   ██",
          "██   ██",
          "██▄▄▄██",
          "██▀▀▀██",
          "██   ██",
          "██   ██"],
    "I": ["██",
          "██",
          "██",
          "██",
          "██",
          "██"],
    "L": ["██     ",
          "██     ",
          "██     ",
          "██     ",
          "██▄▄▄▄▄",
          "███████"],
    "M": ["██▄ ▄██",
          "███████",
          "██▀█▀██",
          "██ ▀ ██",
          "██   ██",
          "██   ██"],
    "O": ["▄█████▄",
          "██▀▀▀██",
          "██   ██",
          "██   ██",
          "██▄▄▄██",
          "▀█████▀"],
    "P": ["██████▄",
          "██   ██",
          "██▄▄▄██",
          "██▀▀▀▀ ",
          "██     ",
          "██     "],
    "R": ["██████▄",
          "██   ██",
          "██▄▄▄██",
          "██▀██▀ ",
          "██  ██▄",
          "██   ██"],
    "T": ["███████",
          "▀▀███▀▀",
          "  ███  ",
          "  ███  ",
          "  ███  ",
          "  ███  "],
}

_QUADS = {" ": (0, 0, 0, 0), "█": (1, 1, 1, 1), "▀": (1, 1, 0, 0), "▄": (0, 0, 1, 1),
          "▌": (1, 0, 1, 0), "▐": (0, 1, 0, 1)}


class Logo:
    """A word set at a cell position; inside() answers for sub-cells like ansiart expects."""

    def __init__(self, font, text, column, row, gap=1, dx=0, dy=0):
        self.filled = set()  # (sub x, sub y)
        x = column
        for ch in text:
            if ch == " ":
                x += 4
                continue
            glyph = font[ch]
            for r, line in enumerate(glyph):
                for c, cell in enumerate(line):
                    tl, tr, bl, br = _QUADS[cell]
                    for q, (qx, qy) in zip((tl, tr, bl, br), ((0, 0), (1, 0), (0, 1), (1, 1))):
                        if q:
                            self.filled.add(((x + c) * 2 + qx + dx, (row + r) * 2 + qy + dy))
            x += len(glyph[0]) + gap
        self.right = x - gap  # first column after the word
        self.height = max(len(font[ch]) for ch in text if ch != " ")

    def Inside(self, sx, sy):
        return (int(sx), int(sy)) in self.filled


def Width(font, text, gap=1):
    return sum(4 if ch == " " else len(font[ch][0]) + gap for ch in text) - gap
