#!/usr/bin/env python3
"""Makes the JPEG files the open tests feed to Pixora, with the host's own
tools, and the pictures each must show:

  kinds:       baseline, progressive, greyscale (cjpeg), cmyk (ImageMagick),
               each with NAME.djpeg.ppm, djpeg's decoding of the same file;
  orientation: orient-1.jpg .. orient-8.jpg, a non-square asymmetric picture
               stored turned and tagged with EXIF orientation 1..8 (written
               here, both byte orders), all showing upright.ppm upright;
  damaged:     truncated-header.jpg (cut inside its markers),
               truncated-data.jpg (cut inside its scan, with djpeg's
               recovered picture), oversized.jpg (declares 65000 x 65000).

usage: make_open_test_jpegs.py OUTPUT_FOLDER
"""
import os
import pathlib
import struct
import subprocess
import sys

WIDTH, HEIGHT = 72, 48


def ppm(width, height, pixels):
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(c for p in pixels for c in p)


def upright_picture():
    """Soft ramps (kept well by JPEG) with a dark block in the top-left
    corner, so that any turn or mirror shows."""
    pixels = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if x < WIDTH // 4 and y < HEIGHT // 3:
                pixels.append((30, 30, 200))
            else:
                pixels.append((40 + x * 200 // WIDTH, 40 + y * 200 // HEIGHT, 110))
    return pixels


def upright_position(x, y, w, h, orientation):
    """Where stored pixel (x, y) of a w x h stored picture lies upright."""
    return {
        1: (x, y), 2: (w - 1 - x, y), 3: (w - 1 - x, h - 1 - y), 4: (x, h - 1 - y),
        5: (y, x), 6: (h - 1 - y, x), 7: (h - 1 - y, w - 1 - x), 8: (y, w - 1 - x),
    }[orientation]


def stored_for(upright, orientation):
    w, h = (HEIGHT, WIDTH) if orientation >= 5 else (WIDTH, HEIGHT)
    stored = []
    for y in range(h):
        for x in range(w):
            ux, uy = upright_position(x, y, w, h, orientation)
            stored.append(upright[uy * WIDTH + ux])
    return w, h, stored


def exif_segment(orientation, big_endian):
    e = ">" if big_endian else "<"
    tiff = (b"MM" if big_endian else b"II") + struct.pack(e + "HI", 42, 8)
    tiff += struct.pack(e + "H", 1)
    tiff += struct.pack(e + "HHIHH", 0x0112, 3, 1, orientation, 0)
    tiff += struct.pack(e + "I", 0)
    body = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def with_exif(jpeg, orientation, big_endian):
    """The EXIF segment after the JFIF one, where cameras put it."""
    assert jpeg[:4] == b"\xff\xd8\xff\xe0"
    app0_end = 4 + struct.unpack(">H", jpeg[4:6])[0]
    return jpeg[:app0_end] + exif_segment(orientation, big_endian) + jpeg[app0_end:]


def run(*command, stdin=None):
    return subprocess.run(command, input=stdin, capture_output=True, check=True).stdout


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    upright = upright_picture()
    source = ppm(WIDTH, HEIGHT, upright)
    (out / "upright.ppm").write_bytes(source)
    source_path = str(out / "upright.ppm")

    kinds = {
        "baseline": run("cjpeg", "-quality", "95", source_path),
        "progressive": run("cjpeg", "-quality", "95", "-progressive", source_path),
        "greyscale": run("cjpeg", "-quality", "95", "-grayscale", source_path),
        "cmyk": run("convert", source_path, "-colorspace", "CMYK", "-quality", "95", "jpg:-"),
    }
    for name, jpeg in kinds.items():
        (out / (name + ".jpg")).write_bytes(jpeg)
        # djpeg writes CMYK as RGB itself; -rgb makes greyscale RGB too.
        colour = ["-rgb"] if name == "greyscale" else []
        (out / (name + ".djpeg.ppm")).write_bytes(run("djpeg", *colour, "-pnm", str(out / (name + ".jpg"))))

    for orientation in range(1, 9):
        w, h, stored = stored_for(upright, orientation)
        jpeg = run("cjpeg", "-quality", "95", "-sample", "1x1", stdin=ppm(w, h, stored))
        (out / ("orient-%d.jpg" % orientation)).write_bytes(with_exif(jpeg, orientation, orientation % 2 == 0))

    baseline = kinds["baseline"]
    scan = baseline.index(b"\xff\xda")
    (out / "truncated-header.jpg").write_bytes(baseline[: scan // 2])
    (out / "truncated-data.jpg").write_bytes(baseline[: scan + (len(baseline) - scan) * 6 // 10])
    # What djpeg recovers from it (exit status 2: with warnings).
    recovered = subprocess.run(["djpeg", "-pnm", str(out / "truncated-data.jpg")], capture_output=True)
    if recovered.returncode not in (0, 2) or not recovered.stdout:
        raise SystemExit("djpeg cannot read the truncated file")
    (out / "truncated-data.djpeg.ppm").write_bytes(recovered.stdout)
    sof = baseline.index(b"\xff\xc0")
    oversized = bytearray(baseline)
    oversized[sof + 5:sof + 9] = struct.pack(">HH", 65000, 65000)
    (out / "oversized.jpg").write_bytes(bytes(oversized))
    (out / "made").write_text("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
