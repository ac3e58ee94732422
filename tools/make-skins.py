#!/usr/bin/env python3
"""Writes the built-in skins as 24-bit BMP pairs: make-skins.py <output folder>

Each skin is "<name>-1.bmp", the page switcher (16 x 64, drawn stretched into the switcher
strip, turned by 90 degrees on a tall bar), and "<name>-2.bmp", the background (128 x 64,
stretched to the bar's height and repeated along it, so every picture wraps around at its left
and right edges without a seam).

  Brushed Metal  light steel with fine streaks along the bar and a ridged grip
  Dark Slate     blue-grey stone with soft clouds and a bevelled strip
  Paper          warm paper with fibres and a folded strip
"""
import math
import os
import random
import struct
import sys

BG_W, BG_H = 128, 64
SW_W, SW_H = 16, 64


def clamp(v):
    return max(0, min(255, int(round(v))))


def write_bmp(path, w, h, pixel):
    """pixel(x, y) -> (r, g, b); rows are stored bottom-up and padded to 4 bytes."""
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            row += bytes((clamp(b), clamp(g), clamp(r)))
        row += b"\0" * (stride - w * 3)
        rows.append(bytes(row))
    image = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(image), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + image)


def periodic_noise(seed, w, h, cells_x, cells_y):
    """Smooth value noise in 0..1 that wraps around horizontally."""
    rnd = random.Random(seed)
    grid = [[rnd.random() for _ in range(cells_x)] for _ in range(cells_y + 1)]

    def smooth(t):
        return t * t * (3 - 2 * t)

    def at(x, y):
        fx = x / w * cells_x
        fy = y / max(1, h - 1) * cells_y
        x0, y0 = int(fx) % cells_x, min(int(fy), cells_y - 1)
        x1, y1 = (x0 + 1) % cells_x, y0 + 1
        tx, ty = smooth(fx - int(fx)), smooth(fy - y0)
        top = grid[y0][x0] * (1 - tx) + grid[y0][x1] * tx
        bottom = grid[y1][x0] * (1 - tx) + grid[y1][x1] * tx
        return top * (1 - ty) + bottom * ty

    return at


def brushed_metal(out):
    rnd = random.Random(11)
    # One streak value per row and a few long streaks that wrap around.
    row_tone = [rnd.uniform(-10, 10) for _ in range(BG_H)]
    streaks = [(rnd.randrange(BG_H), rnd.randrange(BG_W), rnd.randrange(20, 90), rnd.uniform(-14, 14))
               for _ in range(40)]
    fine = [[rnd.uniform(-4, 4) for _ in range(BG_W)] for _ in range(BG_H)]

    def background(x, y):
        # A soft sheen across the height, brightest a third of the way down.
        sheen = 22 * math.exp(-((y - BG_H / 3) / (BG_H / 3)) ** 2)
        v = 176 + sheen + row_tone[y] + fine[y][x]
        for sy, sx, length, tone in streaks:
            if sy == y and (x - sx) % BG_W < length:
                v += tone
        return v - 2, v, v + 6

    def switcher(x, y):
        v = 128 + 30 * math.cos((x - SW_W / 2) / SW_W * math.pi)
        # Grip ridges across the strip.
        v += 18 if y % 6 in (0, 1) else (-12 if y % 6 == 3 else 0)
        if x in (0, SW_W - 1):
            v -= 40
        return v - 2, v, v + 8

    write_bmp(os.path.join(out, "Brushed Metal-2.bmp"), BG_W, BG_H, background)
    write_bmp(os.path.join(out, "Brushed Metal-1.bmp"), SW_W, SW_H, switcher)


def dark_slate(out):
    clouds = periodic_noise(23, BG_W, BG_H, 8, 4)
    grain = periodic_noise(29, BG_W, BG_H, 32, 16)

    def background(x, y):
        v = 0.65 * clouds(x, y) + 0.35 * grain(x, y)
        shade = 1 - 0.25 * (y / (BG_H - 1))
        return (52 + 30 * v) * shade, (60 + 32 * v) * shade, (72 + 36 * v) * shade

    def switcher(x, y):
        if x == 0 or y == 0:
            return 120, 132, 150
        if x == SW_W - 1 or y == SW_H - 1:
            return 24, 28, 34
        v = 1 - 0.3 * (y / (SW_H - 1))
        return 70 * v, 82 * v, 100 * v

    write_bmp(os.path.join(out, "Dark Slate-2.bmp"), BG_W, BG_H, background)
    write_bmp(os.path.join(out, "Dark Slate-1.bmp"), SW_W, SW_H, switcher)


def paper(out):
    rnd = random.Random(37)
    mottle = periodic_noise(41, BG_W, BG_H, 16, 8)
    fibres = []
    for _ in range(60):
        x, y = rnd.uniform(0, BG_W), rnd.uniform(0, BG_H)
        angle, length = rnd.uniform(0, math.pi), rnd.uniform(3, 10)
        tone = rnd.uniform(-18, -6)
        for step in range(int(length * 2)):
            t = step / 2
            fibres.append((int(x + t * math.cos(angle)) % BG_W, int(y + t * math.sin(angle)), tone))
    fibre_at = {}
    for fx, fy, tone in fibres:
        if 0 <= fy < BG_H:
            fibre_at[(fx, fy)] = tone

    def background(x, y):
        v = 10 * mottle(x, y) + fibre_at.get((x, y), 0)
        return 236 + v, 228 + v, 208 + v

    def switcher(x, y):
        # A folded edge: darker in the crease, a light rim where the fold catches the light.
        crease = abs(x - SW_W / 2) / (SW_W / 2)
        v = 150 + 60 * crease
        if x == SW_W // 2:
            v -= 25
        return v + 30, v + 14, v - 14

    write_bmp(os.path.join(out, "Paper-2.bmp"), BG_W, BG_H, background)
    write_bmp(os.path.join(out, "Paper-1.bmp"), SW_W, SW_H, switcher)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    brushed_metal(out)
    dark_slate(out)
    paper(out)


if __name__ == "__main__":
    main()
