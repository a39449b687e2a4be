#!/usr/bin/env python3
"""Decodes the JPEG files that the GUI tests had Pixora write with the host's
djpeg (an independent decoder) and compares each with the picture it must
show (NAME.expected.ppm next to NAME.jpg), tile by tile within JPEG loss.
The test program's shards leave their files in folders of their own below
FOLDER; all of them are read.

usage: check_saved_jpegs.py FOLDER MIN_COUNT
"""
import pathlib
import subprocess
import sys

TILE = 16
JPEG_LOSS = 8.0  # largest mean difference per channel of one tile


def read_ppm(data):
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit P6 picture")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError("short picture")
    return width, height, pixels


def worst_tile(a, b, width, height):
    worst = 0.0
    for ty in range(0, height, TILE):
        for tx in range(0, width, TILE):
            total = count = 0
            for y in range(ty, min(ty + TILE, height)):
                row = (y * width + tx) * 3
                end = (y * width + min(tx + TILE, width)) * 3
                total += sum(abs(p - q) for p, q in zip(a[row:end], b[row:end]))
                count += end - row
            worst = max(worst, total / count)
    return worst


def main():
    folder, min_count = pathlib.Path(sys.argv[1]), int(sys.argv[2])
    expected_files = sorted(folder.rglob("*.expected.ppm"))
    failures = 0
    for expected_path in expected_files:
        name = expected_path.name[: -len(".expected.ppm")]
        jpeg = expected_path.parent / (name + ".jpg")
        name = str(expected_path.parent.relative_to(folder) / name)
        decoded = subprocess.run(["djpeg", "-pnm", str(jpeg)], capture_output=True)
        if decoded.returncode != 0:
            print(f"{name}: djpeg failed: {decoded.stderr.decode(errors='replace').strip()}")
            failures += 1
            continue
        w1, h1, got = read_ppm(decoded.stdout)
        w2, h2, want = read_ppm(expected_path.read_bytes())
        if (w1, h1) != (w2, h2):
            print(f"{name}: decoded {w1}x{h1}, expected {w2}x{h2}")
            failures += 1
            continue
        worst = worst_tile(got, want, w1, h1)
        verdict = "ok" if worst <= JPEG_LOSS else "DIFFERS"
        print(f"{name}: {w1}x{h1}, worst tile difference {worst:.2f} ({verdict})")
        failures += worst > JPEG_LOSS
    if len(expected_files) < min_count:
        print(f"only {len(expected_files)} saved files in {folder}, expected {min_count}")
        failures += 1
    print(f"decoded {len(expected_files)} saved files, {failures} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
