#!/usr/bin/env python3
"""Makes the non-JPEG picture files the open tests feed to Pixora, with
ImageMagick, and the pixels each must show (binary PPM, transparent pixels
laid over white):

  opaque.png       24-bit PNG
  transparent.png  32-bit PNG: opaque, fully transparent and half
                   transparent areas, alpha ramping across the middle
  palette.gif      GIF with one transparent colour
  opaque.tif       LZW-compressed TIFF
  turned.tif       the same picture stored turned, with TIFF orientation 6
  picture.pcx      a format no decoder of the system reads
NAME.expected.ppm is what NAME shows.

usage: make_open_test_pictures.py OUTPUT_FOLDER
"""
import pathlib
import subprocess
import sys

WIDTH, HEIGHT = 72, 48


def colour(x, y):
    """Steps of 8 x 8 pixels, aligned with JPEG's blocks so that a saved copy
    stays close, in few enough colours for a GIF to keep every one; a red
    corner shows any turn."""
    if x < WIDTH // 4 and y < HEIGHT // 3:
        return (200, 30, 30)
    bx, by = x // 8, y // 8
    return (40 + bx * 22, 50 + by * 30, 100 + (bx + by) % 3 * 40)


def alpha(x, y):
    """Opaque left part, a ramp in the middle, fully transparent bottom right."""
    if x < WIDTH // 3:
        return 255
    if x >= 2 * WIDTH // 3 and y >= HEIGHT // 2:
        return 0
    return (WIDTH - 1 - x) * 255 // (WIDTH - 1)


def binary_alpha(x, y):
    return 0 if x >= 2 * WIDTH // 3 and y >= HEIGHT // 2 else 255


def over_white(c, a):
    return tuple((v * a + 255 * (255 - a) + 127) // 255 for v in c)


def ppm(width, height, pixels):
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(v for p in pixels for v in p)


def pam_rgba(width, height, pixels):
    header = b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (width, height)
    return header + bytes(v for p in pixels for v in p)


def convert(source, *arguments):
    subprocess.run(["convert", str(source), *[str(a) for a in arguments]], check=True, capture_output=True)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    points = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)]
    opaque = [colour(x, y) for x, y in points]
    (out / "source.ppm").write_bytes(ppm(WIDTH, HEIGHT, opaque))
    (out / "source-alpha.pam").write_bytes(pam_rgba(WIDTH, HEIGHT, [colour(x, y) + (alpha(x, y),) for x, y in points]))
    (out / "source-holes.pam").write_bytes(
        pam_rgba(WIDTH, HEIGHT, [colour(x, y) + (binary_alpha(x, y),) for x, y in points]))

    convert(out / "source.ppm", "PNG24:" + str(out / "opaque.png"))
    convert(out / "source-alpha.pam", "PNG32:" + str(out / "transparent.png"))
    convert(out / "source-holes.pam", "GIF:" + str(out / "palette.gif"))
    convert(out / "source.ppm", "-compress", "lzw", "TIFF:" + str(out / "opaque.tif"))
    # Stored turned a quarter anticlockwise; orientation 6 turns it back.
    convert(out / "source.ppm", "-rotate", "-90", "-orient", "RightTop", "-compress", "lzw",
            "TIFF:" + str(out / "turned.tif"))
    convert(out / "source.ppm", "PCX:" + str(out / "picture.pcx"))

    upright = ppm(WIDTH, HEIGHT, opaque)
    for name in ("opaque.png", "opaque.tif", "turned.tif"):
        (out / (name + ".expected.ppm")).write_bytes(upright)
    (out / "transparent.png.expected.ppm").write_bytes(
        ppm(WIDTH, HEIGHT, [over_white(colour(x, y), alpha(x, y)) for x, y in points]))
    (out / "palette.gif.expected.ppm").write_bytes(
        ppm(WIDTH, HEIGHT, [over_white(colour(x, y), binary_alpha(x, y)) for x, y in points]))
    (out / "made").write_text("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
