#!/usr/bin/env python3
"""Draws the picture on the left of the installer's pages (bitmap 134).

A night-blue panel with a scatter of mosaic blocks, a framed photograph whose
lower right corner is hidden behind a block mosaic inside a dashed selection
(what Pixora does), and the name PIXORA in block letters with SETUP under it.
Drawn per pixel with 4 x 4 supersampling where edges are round; no imaging
library needed. Written as a 24-bit Windows bitmap.

Usage: make_page_bitmap.py OUTPUT.bmp [WIDTH HEIGHT]
"""
import math
import struct
import sys

SUPER = 4

TOP = (24, 36, 74)
BOTTOM = (22, 98, 124)
FRAME = (248, 248, 244)
SHADOW = (10, 18, 40)
SUN = (255, 204, 72)
HILL = (66, 160, 82)
HILL_DARK = (40, 118, 60)
SELECTION = (255, 255, 255)
LETTERS = (255, 255, 255)
LETTER_SHADE = (120, 200, 235)
SUBTITLE = (170, 214, 236)

# 5 x 7 block letters, one string per row, '#' set.
GLYPHS = {
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
}


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def photo(u, v):
    """The photograph at (u, v), both 0..1, v downwards: sky, sun, hills."""
    horizon = 0.60 + 0.08 * math.sin(u * 6.0 + 0.8)
    if v > horizon:
        return mix(HILL, HILL_DARK, (v - horizon) / 0.4)
    if (u - 0.40) ** 2 + (v - 0.32) ** 2 < 0.16 ** 2:
        return SUN
    return mix((74, 152, 232), (196, 228, 255), v / 0.6)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0)] * width for _ in range(height)]

    def fill(self, colour_at):
        """Paints every pixel with colour_at(x, y) in pixel units, supersampled."""
        for py in range(self.height):
            for px in range(self.width):
                acc = [0.0, 0.0, 0.0]
                for sy in range(SUPER):
                    for sx in range(SUPER):
                        c = colour_at(px + (sx + 0.5) / SUPER, py + (sy + 0.5) / SUPER)
                        for i in range(3):
                            acc[i] += c[i]
                self.pixels[py][px] = tuple(round(v / SUPER ** 2) for v in acc)

    def rect(self, x, y, w, h, colour, alpha=1.0):
        for py in range(max(y, 0), min(y + h, self.height)):
            for px in range(max(x, 0), min(x + w, self.width)):
                self.pixels[py][px] = mix(self.pixels[py][px], colour, alpha)

    def text(self, word, x, y, scale, colour, shade=None):
        for ch in word:
            glyph = GLYPHS[ch]
            for gy, row in enumerate(glyph):
                for gx, cell in enumerate(row):
                    if cell != "#":
                        continue
                    if shade:
                        self.rect(x + gx * scale + 1, y + gy * scale + 1, scale, scale, shade, 0.6)
                    self.rect(x + gx * scale, y + gy * scale, scale, scale, colour)
            x += (len(glyph[0]) + 1) * scale

    @staticmethod
    def text_width(word, scale):
        return sum((len(GLYPHS[ch][0]) + 1) * scale for ch in word) - scale

    def bmp(self):
        row_bytes = (self.width * 3 + 3) // 4 * 4
        data = bytearray()
        for row in reversed(self.pixels):
            line = bytearray()
            for r, g, b in row:
                line += bytes((round(b), round(g), round(r)))
            data += line + bytes(row_bytes - len(line))
        header = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(data), 3780, 3780, 0, 0)
        return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + bytes(data)


def draw(width, height):
    canvas = Canvas(width, height)

    # The photograph's place: a card across most of the width, in the upper
    # middle of the panel.
    card_w = round(width * 0.74)
    card_h = round(card_w * 0.8)
    card_x = (width - card_w) // 2
    card_y = round(height * 0.33)
    border = max(3, width // 30)
    inner = (card_x + border, card_y + border, card_w - 2 * border, card_h - 2 * border)
    block = max(3, inner[2] // 13)
    # The mosaic covers a box over the sun's edge and the horizon, in whole blocks.
    mosaic_x = inner[0] + round(inner[2] * 0.42)
    mosaic_y = inner[1] + round(inner[3] * 0.14)
    mosaic_r = mosaic_x + block * ((inner[0] + inner[2] - 3 - mosaic_x) // block)
    mosaic_b = mosaic_y + block * ((inner[1] + inner[3] - 3 - mosaic_y) // block)

    def background(x, y):
        c = mix(TOP, BOTTOM, y / height)
        # A soft light from the upper left.
        glow = max(0.0, 1.0 - math.hypot(x - width * 0.2, y - height * 0.12) / (height * 0.55))
        return mix(c, (60, 120, 190), glow * 0.35)

    def photo_pixel(x, y):
        u = (x - inner[0]) / inner[2]
        v = (y - inner[1]) / inner[3]
        if mosaic_x <= x < mosaic_r and mosaic_y <= y < mosaic_b:
            bx = mosaic_x + (math.floor((x - mosaic_x) / block) + 0.5) * block
            by = mosaic_y + (math.floor((y - mosaic_y) / block) + 0.5) * block
            u = (bx - inner[0]) / inner[2]
            v = (by - inner[1]) / inner[3]
        return photo(u, v)

    def colour_at(x, y):
        if inner[0] <= x < inner[0] + inner[2] and inner[1] <= y < inner[1] + inner[3]:
            return photo_pixel(x, y)
        if card_x <= x < card_x + card_w and card_y <= y < card_y + card_h:
            return FRAME
        c = background(x, y)
        # The card's shadow, offset down and right, soft at its edge.
        dx = max(card_x + 3 - x, 0, x - (card_x + card_w + 3))
        dy = max(card_y + 4 - y, 0, y - (card_y + card_h + 4))
        d = math.hypot(dx, dy)
        if d < 4:
            c = mix(c, SHADOW, 0.55 * (1 - d / 4))
        return c

    canvas.fill(colour_at)

    # Blocks drifting up from the card, fading as they go: the mosaic motif.
    grid = max(6, width // 12)
    for gy in range(card_y // grid):
        for gx in range(width // grid):
            seed = (gx * 73 + gy * 151 + gx * gy * 17) % 97
            strength = (gy + 1) / (card_y / grid)
            if seed % 5 == 0 or (seed % 7 == 0 and strength > 0.5):
                shade = mix((90, 160, 220), (140, 220, 240), (seed % 11) / 10)
                canvas.rect(gx * grid + 1, gy * grid + 1, grid - 2, grid - 2, shade, 0.12 + 0.45 * strength)

    # The dashed selection around the mosaic.
    sx0, sy0 = mosaic_x - 1, mosaic_y - 1
    sx1, sy1 = mosaic_r, mosaic_b
    for x in range(sx0, sx1 + 1):
        for y in (sy0, sy1):
            if (x // 3) % 2 == 0:
                canvas.rect(x, y, 1, 1, SELECTION)
    for y in range(sy0, sy1 + 1):
        for x in (sx0, sx1):
            if (y // 3) % 2 == 0:
                canvas.rect(x, y, 1, 1, SELECTION)

    # The name, as large as fits with a margin, and SETUP under it.
    scale = 1
    while Canvas.text_width("PIXORA", scale + 1) <= width - 2 * max(4, width // 16):
        scale += 1
    name_w = Canvas.text_width("PIXORA", scale)
    name_y = card_y + card_h + round(height * 0.10)
    canvas.text("PIXORA", (width - name_w) // 2, name_y, scale, LETTERS, LETTER_SHADE)
    small = max(1, scale // 2)
    sub_w = Canvas.text_width("SETUP", small)
    canvas.text("SETUP", (width - sub_w) // 2, name_y + 7 * scale + max(4, scale * 2), small, SUBTITLE)
    return canvas


def main():
    out = sys.argv[1]
    width = int(sys.argv[2]) if len(sys.argv) > 2 else 120
    height = int(sys.argv[3]) if len(sys.argv) > 3 else 240
    with open(out, "wb") as f:
        f.write(draw(width, height).bmp())


if __name__ == "__main__":
    main()
