#!/usr/bin/env python3
"""Draws uninstall.exe's icon: a grey carton with a red arrow leaving it
upwards, at 16, 32 and 48 pixels, as one .ico file of 32-bit images."""
import struct
import sys

BOX = (150, 150, 156, 255)
BOX_EDGE = (90, 90, 96, 255)
ARROW = (200, 40, 40, 255)
CLEAR = (0, 0, 0, 0)


def colour_at(x, y, size):
    u = (x + 0.5) / size
    v = (y + 0.5) / size
    # The arrow head at the top, its shaft reaching down into the box.
    if 0.04 <= v <= 0.30 and abs(u - 0.5) <= (v - 0.04) * 1.2:
        return ARROW
    if 0.30 <= v <= 0.62 and 0.42 <= u <= 0.58:
        return ARROW
    if 0.50 <= v <= 0.94 and 0.12 <= u <= 0.88:
        edge = v < 0.54 or v > 0.90 or u < 0.16 or u > 0.84
        return BOX_EDGE if edge else BOX
    return CLEAR


def image(size):
    # Bottom-up rows of BGRA, then an all-zero AND mask (alpha decides).
    pixels = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = colour_at(x, y, size)
            pixels += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask_row * size)


def main(path):
    sizes = (16, 32, 48)
    images = [image(s) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(sizes)))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
