#!/usr/bin/env python3
"""Writes the built-in pictures of the menu and its tiles as 8-bit RGBA PNG files.

STAR (64 x 64): a five-pointed star, for the brightness tile.
PCAT (44 x 44): a clipboard with an arrow leaving it, for the clipboard push tile.
BATT (48 x 48): an upright battery whose body, inside (11, 9)-(37, 41), the battery tile fills
with the charge level.

Usage: make-menu-pictures.py <folder>
"""
import math
import os
import sys

from pngfile import png

SAMPLES = 4  # per pixel side, for smooth edges


def inside_polygon(points, x, y):
    result = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def polygon(points):
    return lambda x, y: inside_polygon(points, x, y)


def rect(left, top, right, bottom, radius=0.0):
    def test(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return test


def frame(left, top, right, bottom, width, radius=0.0):
    outer = rect(left, top, right, bottom, radius)
    inner = rect(left + width, top + width, right - width, bottom - width, max(0.0, radius - width))
    return lambda x, y: outer(x, y) and not inner(x, y)


def render(size, layers):
    """layers: (shape, (r, g, b, a)) painted in order, each over the ones before."""
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for shape, (lr, lg, lb, la) in layers:
                hits = sum(
                    shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    for sx in range(SAMPLES)
                    for sy in range(SAMPLES)
                )
                cover = hits / (SAMPLES * SAMPLES) * la / 255.0
                if cover == 0:
                    continue
                out = cover + a * (1 - cover)
                r = (lr * cover + r * a * (1 - cover)) / out
                g = (lg * cover + g * a * (1 - cover)) / out
                b = (lb * cover + b * a * (1 - cover)) / out
                a = out
            row.append((round(r), round(g), round(b), round(a * 255)))
        pixels.append(row)
    return png(size, size, pixels)


def star():
    def points(outer, inner):
        pts = []
        for i in range(10):
            radius = outer if i % 2 == 0 else inner
            angle = -math.pi / 2 + i * math.pi / 5
            pts.append((32 + radius * math.cos(angle), 33 + radius * math.sin(angle)))
        return pts

    return render(64, [
        (polygon(points(31, 13)), (176, 112, 0, 255)),
        (polygon(points(27, 11)), (255, 196, 32, 255)),
        (polygon(points(15, 6)), (255, 236, 140, 255)),
    ])


def clipboard_push():
    arrow = [(24, 27), (33, 27), (33, 22), (43, 31), (33, 40), (33, 35), (24, 35)]
    return render(44, [
        (rect(4, 5, 30, 42, 3), (150, 96, 48, 255)),
        (rect(7, 9, 27, 39, 1), (250, 250, 245, 255)),
        (rect(11, 2, 23, 9, 2), (110, 110, 120, 255)),
        (rect(10, 15, 24, 17), (150, 150, 160, 255)),
        (rect(10, 20, 21, 22), (150, 150, 160, 255)),
        (polygon(arrow), (20, 150, 60, 255)),
    ])


def battery():
    return render(48, [
        (rect(19, 4, 29, 10, 1.5), (70, 70, 80, 255)),
        (rect(11, 9, 38, 42, 3), (250, 250, 250, 96)),
        (frame(9, 7, 40, 44, 2.5, 4), (70, 70, 80, 255)),
    ])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in (("STAR", star), ("PCAT", clipboard_push), ("BATT", battery)):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main()
