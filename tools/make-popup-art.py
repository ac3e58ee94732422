#!/usr/bin/env python3
"""Writes the popup artwork as 32-bit PNG files: make-popup-art.py <output folder>

CALI.png (61 x 40): the grey frame of a popup as a sprite sheet; the popup tints it with its
colour. Pieces (x, y, right, bottom; right and bottom exclusive):
  body background column (0, 0, 1, 40)      title-bar column (2, 0, 3, 23)
  top-left corner (4, 0, 6, 2)              bottom-left corner (4, 3, 6, 5)
  bottom-right corner (4, 6, 6, 8)          bottom edge (4, 9, 5, 11)
  left edge (4, 12, 6, 13)                  right edge (4, 14, 6, 15)
  separator line (4, 16, 5, 18)             title-bar end with the time area (7, 0, 61, 23)
  icon "clock" (7, 24, 23, 40)              icon "note" (24, 24, 40, 40)
IN24.png and OT24.png (24 x 24): a telephone handset with an arrow, for incoming and outgoing
calls.
"""
import math
import os
import sys

from pngfile import png


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0) for _ in range(w)] for _ in range(h)]

    def put(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = rgba

    def blend(self, x, y, rgb, coverage):
        if not (0 <= x < self.w and 0 <= y < self.h) or coverage <= 0:
            return
        r, g, b, a = self.px[y][x]
        sa = coverage
        da = a / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        mixc = [(c * sa + d * da * (1 - sa)) / oa for c, d in zip(rgb, (r, g, b))]
        self.px[y][x] = tuple(int(round(v)) for v in mixc) + (int(round(oa * 255)),)

    def rect(self, x0, y0, x1, y1, grey, alpha=255):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, (grey, grey, grey, alpha))

    def shape(self, inside, rgb, box):
        """Anti-aliased fill of the points for which inside(x, y) holds (4 x 4 samples)."""
        x0, y0, x1, y1 = box
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
                self.blend(x, y, rgb, hits / 16.0)

    def png(self, path):
        with open(path, "wb") as f:
            f.write(png(self.w, self.h, self.px))


def segment(ax, ay, bx, by, width):
    """Points within width/2 of the segment a-b."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2)) if length2 else 0.0
        px, py = ax + t * dx - x, ay + t * dy - y
        return px * px + py * py <= width * width / 4

    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                hit = not hit
        return hit

    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def skin():
    c = Canvas(61, 40)
    # Body: a light vertical gradient, lighter at the top.
    for y in range(40):
        c.put(0, y, (g := 244 - y * 12 // 39, g, g, 255))
    # Title bar: mid grey, so that the tint shows at nearly its own colour.
    for y in range(23):
        c.put(2, y, (g := 140 - y * 20 // 22, g, g, 255))
    c.rect(4, 0, 6, 2, 96)  # top-left corner
    c.rect(4, 3, 6, 5, 80)  # bottom-left corner
    c.rect(4, 6, 6, 8, 80)  # bottom-right corner
    c.rect(4, 9, 5, 11, 88)  # bottom edge
    c.rect(4, 12, 6, 13, 104)  # left edge
    c.rect(4, 14, 6, 15, 104)  # right edge
    c.put(4, 16, (112, 112, 112, 255))  # separator: a dark line over a light one
    c.put(4, 17, (250, 250, 250, 255))
    # Title-bar end: the bar's grey with a dark rounded field for the time.
    for y in range(23):
        g = 140 - y * 20 // 22
        for x in range(7, 61):
            c.put(x, y, (g, g, g, 255))
    c.shape(polygon([(25, 2), (60, 2), (60, 17), (25, 17)]), (44, 44, 44), (23, 0, 61, 20))
    c.shape(circle(26.5, 9.5, 7.5), (44, 44, 44), (18, 1, 30, 18))
    # Icon "clock": a face with two hands.
    c.shape(circle(15, 32, 7.5), (70, 70, 70), (7, 24, 23, 40))
    c.shape(circle(15, 32, 6.2), (236, 236, 236), (7, 24, 23, 40))
    c.shape(segment(15, 32, 15, 27.5, 1.4), (40, 40, 40), (7, 24, 23, 40))
    c.shape(segment(15, 32, 18.5, 33.5, 1.4), (40, 40, 40), (7, 24, 23, 40))
    # Icon "note": an eighth note.
    c.shape(polygon([(34, 26), (35.6, 26), (35.6, 36), (34, 36)]), (50, 50, 50), (24, 24, 40, 40))
    c.shape(lambda x, y: ((x - 31.5) / 3.2) ** 2 + ((y - 36.2) / 2.3) ** 2 <= 1, (50, 50, 50), (24, 24, 40, 40))
    c.shape(polygon([(35.6, 26), (39, 29), (39, 31.5), (35.6, 28.6)]), (50, 50, 50), (24, 24, 40, 40))
    return c


def handset(c, rgb):
    # A handset lying diagonally: two ear pieces joined by a curved grip.
    grip = lambda x, y: abs(math.hypot(x - 17, y - 17) - 11.5) <= 2.6 and x + y < 24 and x < 17 and y < 17
    c.shape(grip, rgb, (0, 0, 24, 24))
    c.shape(lambda x, y: ((x - 5) ** 2 + (y - 15.5) ** 2) <= 14 and x + y < 22, rgb, (0, 0, 24, 24))
    c.shape(lambda x, y: ((x - 15.5) ** 2 + (y - 5) ** 2) <= 14 and x + y < 22, rgb, (0, 0, 24, 24))


def call_icon(incoming):
    c = Canvas(24, 24)
    handset(c, (48, 48, 48))
    colour = (40, 150, 60) if incoming else (200, 80, 30)
    # The arrow: into the corner for a call that comes in, out of it for one that goes out.
    a, b = ((22, 2), (14, 10)) if incoming else ((14, 10), (22, 2))
    c.shape(segment(a[0], a[1], b[0], b[1], 2.2), colour, (10, 0, 24, 14))
    tip, back = b, a
    dx, dy = tip[0] - back[0], tip[1] - back[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    head = [(tip[0] + ux * 1.5, tip[1] + uy * 1.5),
            (tip[0] - ux * 5 - uy * 4, tip[1] - uy * 5 + ux * 4),
            (tip[0] - ux * 5 + uy * 4, tip[1] - uy * 5 - ux * 4)]
    c.shape(polygon(head), colour, (8, 0, 24, 16))
    return c


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-popup-art.py <output folder>")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    skin().png(os.path.join(out, "CALI.png"))
    call_icon(True).png(os.path.join(out, "IN24.png"))
    call_icon(False).png(os.path.join(out, "OT24.png"))


if __name__ == "__main__":
    main()
