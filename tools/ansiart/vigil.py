"""VIGIL.ANS: a portrait, a hooded face lit from below by the candle in its hands.

The face is a relief (a height field of brow, sockets, nose, cheekbones, lips and chin) lit by
the flame below the chin, so the light falls where candle light falls: under the nose, the
brow and the cheekbones, on the lips and the chin, while the forehead sinks into the hood's
shadow. Each text cell then takes whichever shade or half block of the materials' ramps
comes closest to the four quarter cells under it."""

import math

import ansiart as aa

ROWS = 24
LIFT = 8  # the figure is drawn this many half rows higher than its coordinates
FULL, DARK, MEDIUM, LIGHT = 0xDB, 0xB2, 0xB1, 0xB0
UPPER, LOWER, LEFT, RIGHT = 0xDF, 0xDC, 0xDD, 0xDE

# Coordinates are columns across and half rows down, so a unit is square on screen.
CX = 40.0
FACE_Y, FACE_RX, FACE_RY = 25.0, 9.6, 13.6
EYE_Y, EYE_DX = 22.4, 4.2
NOSE_Y, MOUTH_Y, CHIN_Y = 29.4, 33.2, 37.6
FLAME_X, FLAME_Y = 40.0, 45.6  # the heart of the flame
LIGHT_Z = 9.0  # how far in front of the face the flame is held

# Candle light on skin and cloth: black, dark red, brown, yellow.
WARM = [(0x20, 7, 0), (LIGHT, 4, 0), (MEDIUM, 4, 0), (DARK, 4, 0), (0x20, 7, 4),
        (LIGHT, 6, 4), (MEDIUM, 6, 4), (DARK, 6, 4), (0x20, 7, 6), (LIGHT, 14, 6),
        (MEDIUM, 14, 6), (DARK, 14, 6), (FULL, 14, 0)]
RAMPS = {
    "skin": WARM,
    "cloth": [(0x20, 7, 0), (LIGHT, 1, 0), (MEDIUM, 1, 0), (DARK, 1, 0), (0x20, 7, 1),
              (LIGHT, 8, 1), (MEDIUM, 8, 1), (DARK, 8, 1), (FULL, 8, 0)],
    "lining": WARM[:9],
    "flame": [(DARK, 4, 0), (FULL, 12, 0), (DARK, 14, 4), (FULL, 14, 0), (DARK, 15, 6),
              (FULL, 15, 0)],
    "wax": [(FULL, 8, 0), (DARK, 7, 0), (FULL, 7, 0), (LIGHT, 15, 7), (MEDIUM, 15, 7),
            (DARK, 15, 7)],
    "glow": [(0x20, 7, 0), (0x20, 7, 0), (LIGHT, 4, 0), (MEDIUM, 4, 0)],
}


def _Mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def _Looks(entry):
    """The colour a ramp entry reads as from a step away."""
    ch, fg, bg = entry
    f, b = aa.PALETTE[fg], aa.PALETTE[bg]
    cover = {0x20: 0.0, LIGHT: 0.25, MEDIUM: 0.5, DARK: 0.75, FULL: 1.0}[ch]
    return _Mix(b, f, cover)


LOOKS = {name: [_Looks(e) for e in ramp] for name, ramp in RAMPS.items()}


def _Gauss(x, y, cx, cy, sx, sy):
    return math.exp(-((x - cx) / sx) ** 2 - ((y - cy) / sy) ** 2)


def FaceDepth(x, y):
    """Height of the face towards the viewer, in the same units as x and y."""
    dx, dy = x - CX, y - FACE_Y
    # An egg: narrower at the jaw than at the temples.
    rx = FACE_RX * (1.0 - 0.22 * aa.Smooth(-2, 14, dy))
    n = (dx / rx) ** 2 + (dy / FACE_RY) ** 2
    if n >= 1:
        return None
    z = 7.0 * (1 - n) ** 0.5
    adx = abs(dx)
    z += 0.8 * _Gauss(adx, y, 4.3, EYE_Y - 2.4, 3.4, 1.3)  # brow ridge
    z -= 2.2 * _Gauss(adx, y, EYE_DX, EYE_Y + 0.2, 2.5, 1.7)  # eye sockets
    t = aa.Smooth(EYE_Y - 1, NOSE_Y, y)  # the nose grows out towards its tip
    if EYE_Y - 2 < y < NOSE_Y + 1.6:
        z += (0.8 + 2.6 * t) * _Gauss(dx, 0, 0, 0, 0.9 + 0.7 * t, 1) * aa.Smooth(NOSE_Y + 1.6, NOSE_Y + 0.3, y)
    z += 0.9 * _Gauss(adx, y, 1.7, NOSE_Y + 0.2, 0.8, 0.8)  # nostril wings
    z += 1.0 * _Gauss(adx, y, 6.4, EYE_Y + 4.0, 2.4, 1.8)  # cheekbones
    z -= 0.8 * _Gauss(adx, y, 6.8, MOUTH_Y + 0.5, 2.0, 2.4)  # hollows under them
    z += 0.9 * _Gauss(dx, y, 0, MOUTH_Y - 1.1, 3.0, 0.7)  # upper lip
    z += 1.1 * _Gauss(dx, y, 0, MOUTH_Y + 1.1, 2.5, 0.8)  # lower lip
    z -= 0.6 * _Gauss(dx, y, 0, MOUTH_Y + 2.6, 2.2, 0.7)  # the dip under the lip
    z += 1.0 * _Gauss(dx, y, 0, CHIN_Y - 1.2, 3.4, 1.4)  # chin
    return z


def FaceLight(x, y):
    z = FaceDepth(x, y)
    e = 0.25
    zx0, zx1 = FaceDepth(x - e, y), FaceDepth(x + e, y)
    zy0, zy1 = FaceDepth(x, y - e), FaceDepth(x, y + e)
    if None in (zx0, zx1, zy0, zy1):
        return 0.05
    nx, ny, nz = -(zx1 - zx0) / (2 * e), -(zy1 - zy0) / (2 * e), 1.0
    ln = (nx * nx + ny * ny + nz * nz) ** 0.5
    lx, ly, lz = FLAME_X - x, FLAME_Y - y, LIGHT_Z - z
    dist = (lx * lx + ly * ly + lz * lz) ** 0.5
    lambert = max(0.0, (nx * lx + ny * ly + nz * lz) / (ln * dist))
    fall = 1.0 / (1 + (dist / 19.0) ** 2)
    light = (1.2 * lambert * fall) ** 0.85
    # The hood shades the brow and the temples.
    light *= 0.15 + 0.85 * aa.Smooth(13, 25, y) * (1 - 0.6 * aa.Smooth(5, 10, abs(x - CX)))
    dx = x - CX
    if abs(dx) < 1.1 and EYE_Y + 0.5 < y < NOSE_Y - 0.6:
        t = aa.Smooth(EYE_Y, NOSE_Y, y)
        light = max(light, (0.2 + 0.35 * t) * (1 - 0.35 * (dx > 0.45)))  # the nose's ridge
    if 1.1 <= abs(dx) < 2.0 and EYE_Y + 2 < y < NOSE_Y - 0.6:
        light *= 0.4  # its flanks, turned from the flame
    if abs(dx) < 2.6 and abs(y - (MOUTH_Y + 0.1)) < 0.45 + 0.15 * (abs(dx) < 1.6):
        light *= 0.2  # the line between the lips
    return light


def HoodOuter(x, y):
    """Half width of the hood and cloak at height y, or 0 above it."""
    if y < 9:
        return 0.0
    if y < 30:
        t = (y - 9) / 21
        return 15.5 * (1 - (1 - t) ** 2.2) ** 0.5 + 3.0 * t
    return 18.5 + (y - 30) * 0.55 + 0.03 * (y - 30) ** 2


def HoodOpening(x, y):
    """> 0 inside the opening the face looks out of."""
    dx, dy = (x - CX) / 13.2, (y - 28.5) / 17.5
    return 1 - dx * dx - dy * dy


def Flame(x, y):
    dx, dy = x - FLAME_X, y - FLAME_Y
    # A teardrop: round at the wick, drawn up to a point.
    if dy > 0:
        r = 1.9 * max(0.0, 1 - (dy / 2.6) ** 2) ** 0.5
    else:
        t = -dy / 6.5
        r = 1.9 * max(0.0, 1 - t) ** 1.1 if t < 1 else 0.0
    if abs(dx + 0.1 * dy) >= r:
        return None
    inner = 1 - abs(dx + 0.1 * dy) / r
    return min(1.0, 0.15 + 0.8 * inner + 0.3 * aa.Smooth(-5, -0.5, dy) - 0.4 * aa.Smooth(0.5, 2.6, dy))


def Hand(x, y):
    """The cupped hands round the candle, lit from the flame above them."""
    for side in (-1, 1):
        hx, hy = (x - CX) * side - 3.6, y - 51.0
        if (hx / 4.4) ** 2 + (hy / 4.2) ** 2 < 1 and hx > -2.4:
            top = aa.Smooth(-4.2, 0.5, -hy)  # the knuckles face the flame
            finger = 0.75 + 0.25 * math.cos((hy + 0.4) * 2.2) if hx < 2.5 else 1.0
            light = (0.35 + 0.6 * top) * finger * (1 - 0.3 * aa.Smooth(0, 4.2, hx))
            if hx > 1.0 and abs(math.sin((hy + 3.2) * 1.25)) < 0.22:
                light *= 0.35  # the gaps between the fingers
            return ("skin", light)
    return None


def Scene(x, y):
    dx = x - CX
    f = Flame(x, y)
    if f is not None:
        return ("flame", f)
    if abs(dx) < 1.5 and 48.4 <= y:  # the candle
        lit = 0.95 - (y - 48.4) / 9 - 0.45 * aa.Smooth(-0.2, 1.4, dx)
        return ("wax", lit)
    if abs(dx) < 0.18 and 47.6 < y < 48.4:
        return ("glow", 0.0)  # the wick
    h = Hand(x, y)
    if h:
        return h
    z = FaceDepth(x, y)
    if z is not None and y > 12.5:
        return ("skin", FaceLight(x, y))
    half = HoodOuter(x, y)
    if abs(dx) < half:
        fl = math.hypot(dx * 0.9, y - FLAME_Y)
        warm = max(0.0, 1 - fl / 19) ** 1.4
        opening = HoodOpening(x, y)
        if opening > 0:
            # The lining inside the hood, which only the candle sees.
            depth = aa.Smooth(0, 0.35, opening)
            return ("lining", max(0.0, warm * 1.2 - 0.35 - depth * 0.5))
        # Folds that fall from the crown and round the shoulders.
        u = dx / max(half, 1.0)
        fold = 0.5 + 0.5 * math.sin(u * 7.5 + 0.8 * math.sin(y * 0.18) + (y > 30) * u * 3)
        edge = aa.Smooth(0.8, 0.0, half - abs(dx))
        rim = aa.Smooth(0.0, -0.12, opening)  # the hood's front edge, turned to the light
        side = 0.5 + 0.5 * (-u)  # a cold light from the upper left
        tone = 0.08 + 0.3 * fold * side + 0.18 * side * (1 - aa.Smooth(14, 50, y)) + 0.25 * rim * side
        tone -= 0.2 * edge
        if warm * (0.5 + 0.5 * rim) > 0.45:
            return ("lining", min(1.0, (warm - 0.4) * 1.5 * (0.6 + 0.4 * fold)))
        return ("cloth", max(0.0, min(1.0, tone)))
    glow = math.hypot(dx * 0.8, y - FLAME_Y)
    if glow < 20:
        return ("glow", 1 - glow / 20)
    return None


def _Colour(sample):
    if sample is None:
        return (0.0, 0.0, 0.0)
    name, tone = sample
    looks = LOOKS[name]
    p = max(0.0, min(1.0, tone)) * (len(looks) - 1)
    i = min(int(p), len(looks) - 2)
    return _Mix(looks[i], looks[i + 1], p - i)


def _Error(a, b):
    return 3 * (a[0] - b[0]) ** 2 + 4 * (a[1] - b[1]) ** 2 + 2 * (a[2] - b[2]) ** 2


def _Split(ch_a, ch_b, a, b):
    """A cell showing colour a in one half and b in the other, or None when neither is dark."""
    if a == b:
        return (FULL, a, 0) if a else (0x20, 7, 0)
    if b < 8:
        return (ch_a, a, b)
    if a < 8:
        return (ch_b, b, a)
    return None


def Shade(cells, scene, rows):
    steps = 3
    for row in rows:
        for col in range(aa.COLUMNS):
            quads = []  # top left, top right, bottom left, bottom right
            names = set()
            for qy in (0, 1):
                for qx in (0, 1):
                    acc = [0.0, 0.0, 0.0]
                    for sy in range(steps):
                        for sx in range(steps):
                            s = scene(col + (qx + (sx + 0.5) / steps) / 2, row * 2 + qy + (sy + 0.5) / steps)
                            if s:
                                names.add(s[0])
                            c = _Colour(s)
                            for i in range(3):
                                acc[i] += c[i] / (steps * steps)
                    quads.append(tuple(acc))
            if not names:
                continue
            best, best_err = None, None
            solids = {0}
            for name in names:
                for entry, look in zip(RAMPS[name], LOOKS[name]):
                    solids.add(aa.Solid(entry))
                    err = sum(_Error(look, q) for q in quads) * 0.86  # a whole cell reads calmer
                    if best_err is None or err < best_err:
                        best, best_err = entry, err
            for a in solids:
                for b in solids:
                    pa, pb = aa.PALETTE[a], aa.PALETTE[b]
                    for ch_a, ch_b, halves in ((UPPER, LOWER, (pa, pa, pb, pb)),
                                               (LEFT, RIGHT, (pa, pb, pa, pb))):
                        cell = _Split(ch_a, ch_b, a, b)
                        if cell is None:
                            continue
                        err = sum(_Error(h, q) for h, q in zip(halves, quads))
                        if err < best_err:
                            best, best_err = cell, err
            ch, fg, bg = best
            cells.cells[row][col] = [ch, fg if ch != 0x20 else 7, bg, False]


def Draw():
    cells = aa.Cells(ROWS)
    Shade(cells, lambda x, y: Scene(x, y + LIFT), range(ROWS - 1))
    # The eyes: whites the candle only reaches from below, and the flame caught in each.
    row = int((EYE_Y - LIFT) / 2)
    for side in (-1, 1):
        col = int(CX + side * EYE_DX)
        cells.Set(col - 1, row, LOWER, 8, 0)
        cells.Set(col, row, 0xF9, 15, 0)
        cells.Set(col + 1, row, LOWER, 8, 0)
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
