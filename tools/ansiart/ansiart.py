"""The gallery's ANSI workshop: shade a scene with tone ramps at two half cells per text cell,
build logos from hand-drawn block letters, put text on top, and write the bytes as ANSI.SYS
read them.

Only the standard library is used, so the pieces can be redrawn on any machine with Python 3.
"""

import gzip
import math
import struct
import zlib

COLUMNS = 80

# The sixteen text colours in the PC's order (attribute numbers 0 to 15).
PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
    (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]

FULL, UPPER, LOWER, LEFT, RIGHT = 0xDB, 0xDF, 0xDC, 0xDD, 0xDE
LIGHT, MEDIUM, DARK = 0xB0, 0xB1, 0xB2


class Cells:
    """80 columns of [character, foreground 0-15, background 0-7, blink]."""

    def __init__(self, rows):
        self.rows = rows
        self.cells = [[[0x20, 7, 0, False] for _ in range(COLUMNS)] for _ in range(rows)]

    def Set(self, column, row, ch, fg, bg=0, blink=False):
        if 0 <= column < COLUMNS and 0 <= row < self.rows:
            self.cells[row][column] = [ch, fg, bg, blink]

    def Text(self, column, row, text, fg, bg=0, blink=False):
        """Writes text whose characters are CP437 byte values ("\\xdb" is a full block)."""
        for i, b in enumerate(text.encode("latin-1")):
            self.Set(column + i, row, b, fg, bg, blink)

    def Colours(self, column, row, text, colours, bg=0):
        """Text whose letters take their colours from `colours` in turn (a shine)."""
        for i, b in enumerate(text.encode("latin-1")):
            self.Set(column + i, row, b, colours[min(i, len(colours) - 1)], bg)


def FillMask(cells, inside, fill, edge, rows=None, keep_background=False):
    """Draws a shape the way ANSI artists build letters: cells wholly inside take the row's
    fill (character, fg, bg), cells on the outline take a half block in the row's edge
    colour. inside(x, y) is asked at the centre of each sub-cell (two per cell each way)."""
    for row in rows if rows is not None else range(cells.rows):
        for col in range(COLUMNS):
            q = [inside(col * 2 + dx + 0.5, row * 2 + dy + 0.5) for dy in (0, 1) for dx in (0, 1)]
            n = sum(q)
            if n == 0:
                continue
            tl, tr, bl, br = q
            bg = cells.cells[row][col][2] if keep_background else 0
            colour = edge(row)
            if n >= 3 or (tl and br) or (tr and bl):
                ch, fg, fbg = fill(row)
                cells.cells[row][col] = [ch, fg, fbg, False]
            elif tl and tr:
                cells.cells[row][col] = [UPPER, colour, bg, False]
            elif bl and br:
                cells.cells[row][col] = [LOWER, colour, bg, False]
            elif tl and bl:
                cells.cells[row][col] = [LEFT, colour, bg, False]
            elif tr and br:
                cells.cells[row][col] = [RIGHT, colour, bg, False]
            else:
                cells.cells[row][col] = [UPPER if (tl or tr) else LOWER, colour, bg, False]


ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]  # PC colour bits run blue-green-red


def Serialize(cells, clear=True, sauce=None, explicit=False):
    """The bytes of the piece: SGR colours, ESC[nC over blank runs, CR LF line ends.

    A row that fills all 80 columns has no line end, because the cursor already wrapped.
    explicit writes every cell, blanks too, for a screen drawn over whatever was there."""
    out = bytearray()
    out += b"\x1b[0m"
    if clear:
        out += b"\x1b[2J"
    state = [7, 0, False]  # fg, bg, blink after ESC[0m

    def Attr(fg, bg, blink):
        nonlocal state
        if [fg, bg, blink] == state:
            return
        codes = []
        if (state[0] >= 8 and fg < 8) or (state[2] and not blink):
            codes.append(0)
            state = [7, 0, False]
        if fg >= 8 and state[0] < 8:
            codes.append(1)
        if blink and not state[2]:
            codes.append(5)
        if (fg & 7) != (state[0] & 7):
            codes.append(30 + ANSI_OF_PC[fg & 7])
        if bg != state[1]:
            codes.append(40 + ANSI_OF_PC[bg])
        state = [fg, bg, blink]
        if codes:
            out.extend(("\x1b[" + ";".join(str(c) for c in codes) + "m").encode())

    for row in cells.cells:
        # Blank cells on black at the end of a row are left out.
        end = COLUMNS
        while not explicit and end > 0 and row[end - 1][0] == 0x20 and row[end - 1][2] == 0:
            end -= 1
        x = 0
        while x < end:
            ch, fg, bg, blink = row[x]
            if ch == 0x20 and bg == 0 and not explicit:
                run = x
                while run < end and row[run][0] == 0x20 and row[run][2] == 0:
                    run += 1
                n = run - x
                if n >= 3:
                    out += ("\x1b[%dC" % n).encode()
                else:
                    if state[1] != 0:
                        Attr(state[0], 0, state[2])
                    out += b" " * n
                x = run
                continue
            if ch == 0x20:
                Attr(state[0], bg, blink)  # a blank shows no foreground
            else:
                Attr(fg, bg, blink)
            out.append(ch)
            x += 1
        if end < COLUMNS:
            if state[1] != 0:
                Attr(state[0], 0, state[2])
            out += b"\r\n"
    out += b"\x1b[0m"
    if sauce:
        out += b"\x1a" + sauce
    return bytes(out)


def Sauce(title, author, group, date, rows, filesize):
    """A SAUCE record, which viewers read and TYPE never shows (it stops at Ctrl-Z)."""
    def Field(text, n):
        return text.encode("cp437")[:n].ljust(n, b" ")
    record = b"SAUCE00" + Field(title, 35) + Field(author, 20) + Field(group, 20)
    record += date.encode()[:8]
    record += struct.pack("<IBBHHHHBB", filesize, 1, 1, COLUMNS, rows, 0, 0, 0, 0)
    record += Field("IBM VGA", 22).replace(b" ", b"\0")
    return record


def Write(path, cells, title, author, group, date):
    body = Serialize(cells)
    data = body + b"\x1a" + Sauce(title, author, group, date, cells.rows, len(body))
    with open(path, "wb") as f:
        f.write(data)
    return data


# ----- preview -----------------------------------------------------------------------------

def LoadFont(path="/usr/share/consolefonts/Lat15-VGA16.psf.gz"):
    data = gzip.open(path).read()
    glyphs = {}
    if data[:2] == b"\x36\x04":  # PSF1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        bitmaps = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        table = data[4 + count * height:]
        index, i = 0, 0
        while i + 1 < len(table) and index < count:
            u = table[i] | table[i + 1] << 8
            i += 2
            if u == 0xFFFF:
                index += 1
            elif u != 0xFFFE:
                glyphs.setdefault(chr(u), bitmaps[index])
        return glyphs, 8, height
    raise ValueError("unsupported font " + path)


def Preview(cells, path, font=None):
    """A PNG of the cells, 8x16 each, for looking at a piece without running the magazine."""
    glyphs, w, h = font or LoadFont()
    width, height = COLUMNS * w, cells.rows * h
    rows = []
    for r in range(cells.rows):
        lines = [bytearray() for _ in range(h)]
        for c in range(COLUMNS):
            ch, fg, bg, _ = cells.cells[r][c]
            u = bytes([ch]).decode("cp437")
            bits = glyphs.get(u)
            f, b = PALETTE[fg], PALETTE[bg]
            for y in range(h):
                byte = bits[y] if bits else (0xFF if ch == FULL else 0)
                if not bits and ch == UPPER:
                    byte = 0xFF if y < h // 2 else 0
                if not bits and ch == LOWER:
                    byte = 0xFF if y >= h // 2 else 0
                for x in range(w):
                    lines[y] += bytes(f if byte & (0x80 >> x) else b)
        rows.extend(lines)
    raw = b"".join(b"\0" + bytes(line) for line in rows)

    def Chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload +
                struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))
    png = b"\x89PNG\r\n\x1a\n" + Chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += Chunk(b"IDAT", zlib.compress(raw, 9)) + Chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ----- shapes ------------------------------------------------------------------------------

def Smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def Hash(x, y, seed=0):
    """A repeatable pseudo-random value in 0..1 for integer coordinates."""
    n = (x * 374761393 + y * 668265263 + seed * 144665) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def Noise(x, y, seed=0):
    """Smooth value noise."""
    xi, yi = math.floor(x), math.floor(y)
    fx, fy = x - xi, y - yi
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = Hash(xi, yi, seed)
    b = Hash(xi + 1, yi, seed)
    c = Hash(xi, yi + 1, seed)
    d = Hash(xi + 1, yi + 1, seed)
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy


def Fbm(x, y, octaves=4, seed=0):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += Noise(x, y, seed + o * 17) * amp
        norm += amp
        x, y, amp = x * 2.03, y * 2.03, amp * 0.5
    return total / norm


# ----- tone ramps --------------------------------------------------------------------------

def Solid(entry):
    """The one colour a ramp entry reads as, for the half blocks on a material's edge."""
    ch, fg, bg = entry
    if ch == 0x20:
        return bg
    if ch in (LIGHT, MEDIUM):
        return bg if bg != 0 else fg
    return fg


def _Pick(ramp, tone):
    i = int(tone * len(ramp))
    return ramp[max(0, min(len(ramp) - 1, i))]


def ToneCells(cells, scene, ramps, rows=None):
    """scene(x, y) -> (material, tone 0..1) or None, asked at the centre of each half cell
    (x, y in sub-cells). A cell inside one material takes that material's ramp entry; a
    cell where two meet is split with a half block between their colours."""
    for row in rows if rows is not None else range(cells.rows):
        for col in range(COLUMNS):
            x = col * 2 + 1.0
            top = scene(x, row * 2 + 0.5)
            bottom = scene(x, row * 2 + 1.5)
            if top is None and bottom is None:
                continue
            if top is None or bottom is None or top[0] != bottom[0]:
                tc = Solid(_Pick(ramps[top[0]], top[1])) if top else cells.cells[row][col][2]
                bc = Solid(_Pick(ramps[bottom[0]], bottom[1])) if bottom else cells.cells[row][col][2]
                if tc == bc:
                    cells.cells[row][col] = [FULL, tc, 0, False] if tc else [0x20, 7, 0, False]
                elif bc < 8:
                    cells.cells[row][col] = [UPPER, tc, bc, False]
                elif tc < 8:
                    cells.cells[row][col] = [LOWER, bc, tc, False]
                else:
                    cells.cells[row][col] = [UPPER, tc, bc - 8, False]
                continue
            ch, fg, bg = _Pick(ramps[top[0]], (top[1] + bottom[1]) / 2)
            cells.cells[row][col] = [ch, fg if ch != 0x20 else 7, bg, False]


def Gradient(*steps):
    """A ramp built from (colour, background) steps: each step goes light, medium, dark
    shade and then solid in its colour over the step's background."""
    out = []
    for colour, back in steps:
        if colour == back:
            out.append((0x20, 7, back) if colour < 8 else (FULL, colour, 0))
            continue
        out += [(LIGHT, colour, back), (MEDIUM, colour, back), (DARK, colour, back)]
        out.append((0x20, 7, colour) if colour < 8 else (FULL, colour, 0))
    return out


# ----- reading a piece back -----------------------------------------------------------------

def Load(path, rows=25):
    """The cells an .ans file draws from the top-left, for editing a piece that has no script:
    SGR colours with bold and blink, ESC[nC, CR LF and the wrap at column 80 (what Serialize
    writes and what our screens use). Returns the cells and the SAUCE record (or None)."""
    data = open(path, "rb").read()
    body, _, rest = data.partition(b"\x1a")
    cells = Cells(rows)
    fg, bg, blink, bold = 7, 0, False, False
    col = row = 0
    i = 0
    while i < len(body):
        b = body[i]
        if b == 0x1B and body[i + 1:i + 2] == b"[":
            j = i + 2
            while chr(body[j]) in "0123456789;":
                j += 1
            params = [int(p) if p else 0 for p in body[i + 2:j].decode().split(";")]
            final = chr(body[j])
            if final == "m":
                for p in params:
                    if p == 0:
                        fg, bg, blink, bold = 7, 0, False, False
                    elif p == 1:
                        bold = True
                    elif p == 5:
                        blink = True
                    elif 30 <= p <= 37:
                        fg = ANSI_OF_PC[p - 30]
                    elif 40 <= p <= 47:
                        bg = ANSI_OF_PC[p - 40]
            elif final == "C":
                col = min(COLUMNS - 1, col + max(1, params[0]))
            elif final == "J":
                cells = Cells(rows)
            elif final == "H":
                row, col = max(1, params[0]) - 1, max(1, params[1] if len(params) > 1 else 1) - 1
            i = j + 1
            continue
        if b == 0x0D:
            col = 0
        elif b == 0x0A:
            row += 1
        else:
            cells.Set(col, row, b, fg | (8 if bold else 0), bg, blink)
            col += 1
            if col == COLUMNS:
                col, row = 0, row + 1
        i += 1
    sauce = rest[:128] if rest.startswith(b"SAUCE00") else None
    return cells, sauce
