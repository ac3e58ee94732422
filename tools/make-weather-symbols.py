#!/usr/bin/env python3
"""Writes the weather symbols as 64 x 64 RGBA PNG files.

Every symbol number of the forecast service gets four pictures: "NN.png" (no time of day),
"NNd.png" (day: the sun), "NNn.png" (night: the moon) and "NNm.png" (polar twilight: the sun at
the horizon). A picture shows the sky (clear, fair, partly cloudy, cloudy, fog), what falls from
it (rain, sleet, snow; light, normal or heavy; showers let the sun or moon show beside the
cloud) and lightning for thunder.

Usage: make-weather-symbols.py <folder> [contact-sheet.png]
"""
import math
import os
import sys

from pngfile import png

SIZE = 64
SAMPLES = 3  # per pixel side, for smooth edges

# number: (sky, fall, intensity 1..3, thunder)
SYMBOLS = {
    1: ("clear", None, 0, False), 2: ("fair", None, 0, False), 3: ("partly", None, 0, False),
    4: ("cloudy", None, 0, False), 5: ("partly", "rain", 2, False), 6: ("partly", "rain", 2, True),
    7: ("partly", "sleet", 2, False), 8: ("partly", "snow", 2, False), 9: ("cloudy", "rain", 2, False),
    10: ("cloudy", "rain", 3, False), 11: ("cloudy", "rain", 3, True), 12: ("cloudy", "sleet", 2, False),
    13: ("cloudy", "snow", 2, False), 14: ("cloudy", "snow", 2, True), 15: ("fog", None, 0, False),
    20: ("partly", "sleet", 2, True), 21: ("partly", "snow", 2, True), 22: ("cloudy", "rain", 2, True),
    23: ("cloudy", "sleet", 2, True), 24: ("partly", "rain", 1, True), 25: ("partly", "rain", 3, True),
    26: ("partly", "sleet", 1, True), 27: ("partly", "sleet", 3, True), 28: ("partly", "snow", 1, True),
    29: ("partly", "snow", 3, True), 30: ("cloudy", "rain", 1, True), 31: ("cloudy", "sleet", 1, True),
    32: ("cloudy", "sleet", 3, True), 33: ("cloudy", "snow", 1, True), 34: ("cloudy", "snow", 3, True),
    40: ("partly", "rain", 1, False), 41: ("partly", "rain", 3, False), 42: ("partly", "sleet", 1, False),
    43: ("partly", "sleet", 3, False), 44: ("partly", "snow", 1, False), 45: ("partly", "snow", 3, False),
    46: ("cloudy", "rain", 1, False), 47: ("cloudy", "sleet", 1, False), 48: ("cloudy", "sleet", 3, False),
    49: ("cloudy", "snow", 1, False), 50: ("cloudy", "snow", 3, False),
}

SUN = (255, 196, 32, 255)
SUN_RAY = (255, 170, 20, 255)
MOON = (222, 226, 240, 255)
HORIZON = (120, 120, 140, 255)
CLOUD_LIGHT = (236, 240, 246, 255)
CLOUD_DARK = (150, 158, 172, 255)
CLOUD_EDGE = (96, 104, 120, 255)
RAIN = (40, 110, 230, 255)
SNOW = (250, 252, 255, 255)
SNOW_EDGE = (90, 130, 200, 255)
BOLT = (255, 220, 0, 255)
BOLT_EDGE = (170, 110, 0, 255)
FOG = (170, 176, 188, 255)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring_minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def rect(l, t, r, b):
    return lambda x, y: l <= x <= r and t <= y <= b


def segment(x1, y1, x2, y2, w):
    dx, dy = x2 - x1, y2 - y1
    length2 = dx * dx + dy * dy

    def test(x, y):
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length2))
        px, py = x1 + t * dx, y1 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= w * w / 4
    return test


def polygon(points):
    def test(x, y):
        inside = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside
    return test


def grow(shape, d):
    """The shape and a rim of about d around it (sampled at eight directions)."""
    offsets = [(d * math.cos(a * math.pi / 4), d * math.sin(a * math.pi / 4)) for a in range(8)]
    return lambda x, y: shape(x, y) or any(shape(x + ox, y + oy) for ox, oy in offsets)


def sun(cx, cy, r, layers):
    rays = [segment(cx + (r + 3) * math.cos(a), cy + (r + 3) * math.sin(a), cx + (r + 8) * math.cos(a),
                    cy + (r + 8) * math.sin(a), 3.0) for a in [i * math.pi / 4 for i in range(8)]]
    layers.append((union(*rays), SUN_RAY))
    layers.append((circle(cx, cy, r), SUN))


def body(kind, where, layers):
    """The sun, moon or twilight sun; `where` is "full" (alone) or "corner" (behind a cloud)."""
    if kind == "d":
        if where == "full":
            sun(32, 32, 13, layers)
        else:
            sun(22, 22, 9, layers)
    elif kind == "n":
        if where == "full":
            layers.append((ring_minus(circle(32, 32, 17), circle(41, 26, 15)), MOON))
        else:
            layers.append((ring_minus(circle(22, 21, 12), circle(29, 16, 10)), MOON))
    elif kind == "m":
        cy = 36 if where == "full" else 30
        r = 12 if where == "full" else 9
        cx = 32 if where == "full" else 22
        low = lambda x, y: y <= cy
        rays = [segment(cx + (r + 3) * math.cos(a), cy + (r + 3) * math.sin(a), cx + (r + 8) * math.cos(a),
                        cy + (r + 8) * math.sin(a), 3.0) for a in [-i * math.pi / 4 for i in range(1, 4)]]
        layers.append((union(*rays), SUN_RAY))
        layers.append((lambda x, y: circle(cx, cy, r)(x, y) and low(x, y), (255, 150, 60, 255)))
        layers.append((rect(cx - r - 9, cy + 0.5, cx + r + 9, cy + 2.5), HORIZON))


def cloud(cx, cy, scale, fill, layers):
    shape = union(circle(cx - 9 * scale, cy + 2 * scale, 7 * scale), circle(cx, cy - 3 * scale, 10 * scale),
                  circle(cx + 10 * scale, cy + 2 * scale, 7 * scale),
                  rect(cx - 9 * scale, cy + 2 * scale, cx + 10 * scale, cy + 9 * scale),
                  circle(cx - 9 * scale, cy + 2 * scale, 7 * scale))
    bottom = cy + 9 * scale
    rounded = lambda x, y: shape(x, y) and y <= bottom
    layers.append((grow(rounded, 1.5), CLOUD_EDGE))
    layers.append((rounded, fill))


def fall(kind, intensity, layers, dark):
    columns = {1: [26, 38], 2: [21, 32, 43], 3: [17, 26, 35, 44]}[intensity]
    for i, x in enumerate(columns):
        y = 48 + (i % 2) * 5
        what = kind if kind != "sleet" else ("rain" if i % 2 == 0 else "snow")
        if what == "rain":
            layers.append((segment(x + 2, y - 3, x - 1, y + 4, 3.0), RAIN))
        else:
            layers.append((circle(x, y, 3.2), SNOW_EDGE))
            layers.append((circle(x, y, 2.2), SNOW))


def bolt(layers):
    points = [(37, 40), (29, 52), (34, 52), (30, 62), (42, 48), (36, 48), (40, 40)]
    shape = polygon(points)
    layers.append((grow(shape, 1.2), BOLT_EDGE))
    layers.append((shape, BOLT))


def symbol(number, kind):
    sky, what, intensity, thunder = SYMBOLS[number]
    layers = []
    if sky == "clear":
        body(kind or "d", "full", layers)
    elif sky == "fair":
        body(kind or "d", "corner", layers)
        cloud(40, 38, 0.8, CLOUD_LIGHT, layers)
    elif sky == "partly":
        if kind:
            body(kind, "corner", layers)
        cloud(36, 32 if what else 36, 1.05, CLOUD_LIGHT if not what else CLOUD_DARK, layers)
    elif sky == "cloudy":
        cloud(24, 24, 0.7, CLOUD_DARK, layers)
        cloud(34, 32 if what else 36, 1.1, CLOUD_LIGHT if not what else CLOUD_DARK, layers)
    elif sky == "fog":
        if kind:
            body(kind, "corner", layers)
        for i, y in enumerate([30, 38, 46, 54]):
            layers.append((segment(12 + 4 * (i % 2), y, 52 - 4 * ((i + 1) % 2), y, 4.0), FOG))
    if what:
        fall(what, intensity, layers, sky == "cloudy")
    if thunder:
        bolt(layers)
    return render(layers)


def render(layers):
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None
                    for shape, c in reversed(layers):
                        if shape(x, y):
                            colour = c
                            break
                    if colour:
                        a = colour[3] / 255.0
                        acc[0] += colour[0] * a
                        acc[1] += colour[1] * a
                        acc[2] += colour[2] * a
                        acc[3] += a
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[i] / acc[3])) for i in range(3)) + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def contact_sheet(pictures, columns):
    """All pictures on a grey sheet, `columns` to a row, 4 pixels apart."""
    cell = SIZE + 4
    rows_needed = (len(pictures) + columns - 1) // columns
    width, height = columns * cell + 4, rows_needed * cell + 4
    sheet = [[(200, 200, 200, 255)] * width for _ in range(height)]
    for i, pixels in enumerate(pictures):
        ox, oy = 4 + (i % columns) * cell, 4 + (i // columns) * cell
        for y in range(SIZE):
            for x in range(SIZE):
                r, g, b, a = pixels[y][x]
                br, bg, bb, _ = sheet[oy + y][ox + x]
                sheet[oy + y][ox + x] = tuple((c * a + d * (255 - a)) // 255 for c, d in ((r, br), (g, bg), (b, bb))) + (255,)
    return png(width, height, sheet)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    sheet = []
    for number in sorted(SYMBOLS):
        for kind in ("", "d", "n", "m"):
            pixels = symbol(number, kind)
            sheet.append(pixels)
            with open(os.path.join(folder, "%02d%s.png" % (number, kind)), "wb") as f:
                f.write(png(SIZE, SIZE, pixels))
    if len(sys.argv) == 3:
        with open(sys.argv[2], "wb") as f:
            f.write(contact_sheet(sheet, 16))


if __name__ == "__main__":
    main()
