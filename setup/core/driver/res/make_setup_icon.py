#!/usr/bin/env python3
"""Draws setup.exe's icon: a brown carton with a green arrow pointing into
it, at 16, 32 and 48 pixels, written as one .ico file of 32-bit images."""
import struct
import sys

CARTON = (176, 122, 64, 255)
CARTON_DARK = (122, 80, 38, 255)
FLAP = (206, 156, 98, 255)
ARROW = (40, 160, 60, 255)
ARROW_EDGE = (20, 90, 30, 255)
CLEAR = (0, 0, 0, 0)


def colour_at(x, y, size):
    # Work in a 0..1 square so every size draws the same picture.
    u = (x + 0.5) / size
    v = (y + 0.5) / size
    # Arrow: a shaft from the top, a head ending inside the carton.
    if 0.42 <= u <= 0.58 and 0.04 <= v <= 0.40:
        return ARROW_EDGE if u < 0.45 or u > 0.55 else ARROW
    if 0.40 <= v <= 0.62 and abs(u - 0.5) <= (0.62 - v) * 1.1:
        return ARROW
    # Carton: open flaps, then the body.
    if 0.45 <= v <= 0.55 and (0.08 <= u <= 0.30 or 0.70 <= u <= 0.92):
        return FLAP
    if 0.55 <= v <= 0.94 and 0.14 <= u <= 0.86:
        edge = v > 0.90 or u < 0.18 or u > 0.82 or abs(v - 0.72) < 0.02
        return CARTON_DARK if edge else CARTON
    return CLEAR


def image(size):
    rows = []
    for y in reversed(range(size)):  # bottom-up, as in every DIB
        row = b"".join(struct.pack("BBBB", c[2], c[1], c[0], c[3])
                       for c in (colour_at(x, y, size) for x in range(size)))
        rows.append(row)
    pixels = b"".join(rows)
    mask_stride = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_stride * size)  # alpha carries the transparency
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def main(path):
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
