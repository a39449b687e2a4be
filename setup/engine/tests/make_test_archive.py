#!/usr/bin/env python3
"""Builds the archive the engine tests install from.

make_test_archive.py OUT.zip FONT.ttf LIB_A.dll LIB_B.dll

Entries (names in the case the tests look them up in another case):
  Docs/ReadMe.txt      text, deflated, 2020-06-15 10:30:00
  Old.txt / New.txt    text dated 2001-01-01 and 2030-01-01
  Big.bin              100000 bytes, stored: several 16 KB blocks
  Damaged.bin          stored, one data byte flipped after writing
  Lib/Version5.dll     LIB_A (version 1.2.0.5), dated 2030-01-01
  Lib/Version7.dll     LIB_B (version 1.2.0.7), dated 2001-01-01
  Fonts/TestSans.ttf   FONT
"""
import sys
import zipfile

out, font, lib_a, lib_b = sys.argv[1:5]


def entry(name, when, compress=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, date_time=when)
    info.compress_type = compress
    return info


def read(path):
    with open(path, "rb") as f:
        return f.read()


damaged_data = bytes((i * 7) & 0xFF for i in range(40000))
with zipfile.ZipFile(out, "w") as archive:
    archive.writestr(entry("Docs/ReadMe.txt", (2020, 6, 15, 10, 30, 0)), b"Read me first.\r\n" * 50)
    archive.writestr(entry("Old.txt", (2001, 1, 1, 12, 0, 0)), b"old text from the archive\r\n")
    archive.writestr(entry("New.txt", (2030, 1, 1, 12, 0, 0)), b"new text from the archive\r\n")
    archive.writestr(entry("Big.bin", (2020, 1, 1, 0, 0, 0), zipfile.ZIP_STORED),
                     bytes((i * 13) & 0xFF for i in range(100000)))
    archive.writestr(entry("Damaged.bin", (2020, 1, 1, 0, 0, 0), zipfile.ZIP_STORED), damaged_data)
    archive.writestr(entry("Lib/Version5.dll", (2030, 1, 1, 12, 0, 0)), read(lib_a))
    archive.writestr(entry("Lib/Version7.dll", (2001, 1, 1, 12, 0, 0)), read(lib_b))
    archive.writestr(entry("Fonts/TestSans.ttf", (2020, 1, 1, 0, 0, 0)), read(font))

# Flip one byte in the middle of Damaged.bin's stored data: its CRC no
# longer matches.
with zipfile.ZipFile(out) as archive:
    info = archive.getinfo("Damaged.bin")
blob = bytearray(read(out))
name_length = int.from_bytes(blob[info.header_offset + 26:info.header_offset + 28], "little")
extra_length = int.from_bytes(blob[info.header_offset + 28:info.header_offset + 30], "little")
data_start = info.header_offset + 30 + name_length + extra_length
blob[data_start + 20000] ^= 0xFF
with open(out, "wb") as f:
    f.write(blob)
