"""Big letters for the logos, drawn as thick pen strokes so that they scale to any size and
come out with soft edges (which the converter turns into half blocks and shades).

A glyph lives in a unit box, x to the right and y down. Strokes are straight segments and
elliptic arcs; distances are measured in screen pixels (a cell is 9 by 16), so a stroke is
as thick across as it is down."""

import math

CELL_W, CELL_H = 9.0, 16.0  # a text cell on the VGA, in pixels
SUB_W, SUB_H = CELL_W / 2, CELL_H / 2  # one sub-cell of ansiart.Image

# (kind, ...) in the unit box; "s" segment x0 y0 x1 y1, "a" arc cx cy rx ry from to (degrees,
# 0 = right, 90 = down).
GLYPHS = {
    "A": (1.0, [("s", 0, 1, 0.5, 0), ("s", 0.5, 0, 1, 1), ("s", 0.22, 0.64, 0.78, 0.64)]),
    "E": (0.85, [("s", 0, 0, 0, 1), ("s", 0, 0, 1, 0), ("s", 0, 0.5, 0.8, 0.5), ("s", 0, 1, 1, 1)]),
    "G": (1.0, [("a", 0.5, 0.5, 0.5, 0.5, 200, 330), ("a", 0.5, 0.5, 0.5, 0.5, 20, 200),
                ("s", 0.55, 0.56, 1, 0.56), ("s", 1, 0.56, 0.98, 0.7)]),
    "H": (1.0, [("s", 0, 0, 0, 1), ("s", 1, 0, 1, 1), ("s", 0, 0.5, 1, 0.5)]),
    "I": (0.0, [("s", 0, 0, 0, 1)]),
    "L": (0.8, [("s", 0, 0, 0, 1), ("s", 0, 1, 1, 1)]),
    "M": (1.15, [("s", 0, 1, 0, 0), ("s", 0, 0, 0.5, 0.62), ("s", 0.5, 0.62, 1, 0), ("s", 1, 0, 1, 1)]),
    "N": (1.0, [("s", 0, 1, 0, 0), ("s", 0, 0, 1, 1), ("s", 1, 1, 1, 0)]),
    "O": (1.05, [("a", 0.5, 0.5, 0.5, 0.5, 0, 360)]),
    "P": (0.9, [("s", 0, 0, 0, 1), ("s", 0, 0, 0.62, 0), ("s", 0, 0.56, 0.62, 0.56),
                ("a", 0.62, 0.28, 0.38, 0.28, -90, 90)]),
    "R": (0.9, [("s", 0, 0, 0, 1), ("s", 0, 0, 0.62, 0), ("s", 0, 0.56, 0.62, 0.56),
                ("a", 0.62, 0.28, 0.38, 0.28, -90, 90), ("s", 0.5, 0.56, 1, 1)]),
    "T": (1.0, [("s", 0, 0, 1, 0), ("s", 0.5, 0, 0.5, 1)]),
    "Y": (1.0, [("s", 0, 0, 0.5, 0.52), ("s", 1, 0, 0.5, 0.52), ("s", 0.5, 0.52, 0.5, 1)]),
    "Z": (0.95, [("s", 0, 0, 1, 0), ("s", 1, 0, 0, 1), ("s", 0, 1, 1, 1)]),
    "4": (0.95, [("s", 0.72, 1, 0.72, 0), ("s", 0.72, 0, 0, 0.66), ("s", 0, 0.66, 1, 0.66)]),
}


def _SegmentDistance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    wx, wy = px - ax, py - ay
    length = vx * vx + vy * vy
    t = 0.0 if length == 0 else max(0.0, min(1.0, (wx * vx + wy * vy) / length))
    dx, dy = wx - t * vx, wy - t * vy
    return math.hypot(dx, dy)


def _ArcDistance(px, py, cx, cy, rx, ry, start, end):
    # Nearest point found by sampling the arc: plenty for pictures of this size.
    best = 1e9
    steps = 48
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        x, y = cx + rx * math.cos(a), cy + ry * math.sin(a)
        best = min(best, math.hypot(px - x, py - y))
    return best


class Word:
    """A word laid out from (x, y) in sub-cells, letters `height` rows tall."""

    def __init__(self, text, x, y, height_rows, stroke_px, spacing_px=None, widths=None,
                 aspect=0.62):
        self.strokes = []  # in pixels
        self.stroke = stroke_px
        h = height_rows * CELL_H - stroke_px
        pen_x = x * SUB_W + stroke_px / 2
        top = y * SUB_H + stroke_px / 2
        spacing = stroke_px * 1.2 if spacing_px is None else spacing_px
        self.letters = []
        for ch in text:
            if ch == " ":
                pen_x += h * 0.5
                continue
            wunit, parts = GLYPHS[ch]
            w = wunit * h * aspect if widths is None else widths.get(ch, wunit * h * 0.62)
            box = (pen_x, top, w, h)
            for p in parts:
                if p[0] == "s":
                    self.strokes.append(("s", pen_x + p[1] * w, top + p[2] * h,
                                         pen_x + p[3] * w, top + p[4] * h))
                else:
                    self.strokes.append(("a", pen_x + p[1] * w, top + p[2] * h, p[3] * w,
                                         p[4] * h, p[5], p[6]))
            self.letters.append((ch, box))
            pen_x += w + stroke_px + spacing
        self.right = (pen_x - spacing - stroke_px / 2) / SUB_W  # in sub-cells
        self.bounds = (x * SUB_W, y * SUB_H, pen_x, top + h + stroke_px / 2)

    def Distance(self, sx, sy):
        """Distance in pixels from a point given in sub-cells to the nearest pen line."""
        px, py = sx * SUB_W, sy * SUB_H
        x0, y0, x1, y1 = self.bounds
        if px < x0 - 20 or px > x1 + 20 or py < y0 - 20 or py > y1 + 20:
            return 1e9
        best = 1e9
        for s in self.strokes:
            if s[0] == "s":
                d = _SegmentDistance(px, py, *s[1:])
            else:
                d = _ArcDistance(px, py, *s[1:])
            best = min(best, d)
        return best

    def Inside(self, sx, sy, grow=0.0):
        return self.Distance(sx, sy) <= self.stroke / 2 + grow
