#!/usr/bin/env python3
"""Draws Pixora's program icon and writes it as a Windows .ico file.

The picture: a framed photograph (sky, sun, green hill) whose right half is
pixelated into blocks, which is what the program does. Drawn per pixel with
4 x 4 supersampling so that every size is smooth; no imaging library needed.

Usage: make_icon.py OUTPUT.ico
"""
import math
import struct
import sys

SIZES = (16, 24, 32, 48, 64, 128)
SUPER = 4

OUTLINE = (43, 58, 85)
MAT = (250, 250, 250)
SUN = (255, 206, 64)
HILL = (63, 163, 77)
HILL_DARK = (46, 125, 60)


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def photo(u, v):
    """Colour of the photograph at (u, v), both 0..1, v downwards."""
    horizon = 0.62 + 0.07 * math.sin(u * 5.0 + 0.6)
    if v > horizon:
        return mix(HILL, HILL_DARK, min((v - horizon) / 0.35, 1.0))
    if (u - 0.5) ** 2 + (v - 0.33) ** 2 < 0.17 ** 2:
        return SUN
    return mix((70, 150, 230), (200, 230, 255), v / 0.62)


def rounded_inside(x, y, inset, radius):
    """Whether (x, y) in 0..1 lies inside a rounded square inset from the edge."""
    lo, hi = inset, 1.0 - inset
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def sample(x, y):
    """RGBA of the icon at (x, y) in 0..1."""
    if not rounded_inside(x, y, 0.03, 0.16):
        return None
    if not rounded_inside(x, y, 0.075, 0.12):
        return OUTLINE
    if not rounded_inside(x, y, 0.14, 0.06):
        return MAT
    lo, hi = 0.14, 0.86
    u, v = (x - lo) / (hi - lo), (y - lo) / (hi - lo)
    if u > 0.5:
        blocks = 5
        u = (math.floor(u * blocks) + 0.5) / blocks
        v = (math.floor(v * blocks) + 0.5) / blocks
    return photo(u, v)


def render(size):
    """Rows of (r, g, b, a), top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    c = sample((px + (sx + 0.5) / SUPER) / size, (py + (sy + 0.5) / SUPER) / size)
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            n = SUPER * SUPER
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def dib(size, rows):
    """A 32-bit BMP image entry of an .ico: header, bottom-up BGRA, AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main():
    images = [dib(s, render(s)) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
