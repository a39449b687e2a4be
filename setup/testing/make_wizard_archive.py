"""Writes the setup.zip of the installation tests of setup.exe: a text
file, a larger binary file, two small files for the shared and system
folders, a TrueType font, and a stored file whose data was damaged after
writing (its CRC no longer matches).

Usage: make_wizard_archive.py OUTPUT FONT
"""
import random
import sys
import zipfile


def main():
    output, font = sys.argv[1], sys.argv[2]
    # Not compressible, so that extraction takes some time and a file cut
    # short would show in its size.
    data = random.Random(7).randbytes(256 * 1024)
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("Docs/ReadMe.txt", "Pixora reads you.\r\n" * 50)
        archive.writestr("Bin/pixora.dat", data)
        archive.writestr("Shared/common.txt", "shared by the Pixora tools\r\n")
        archive.writestr("System/pixsys.txt", "system part of Pixora\r\n")
        archive.write(font, "Fonts/testsans.ttf")
        archive.writestr(zipfile.ZipInfo("Bin/damaged.bin"), data[:64 * 1024], zipfile.ZIP_STORED)
    # One byte of the damaged file's data flipped in place.
    with zipfile.ZipFile(output) as archive:
        info = archive.getinfo("Bin/damaged.bin")
    with open(output, "rb") as f:
        blob = bytearray(f.read())
    name_length = int.from_bytes(blob[info.header_offset + 26:info.header_offset + 28], "little")
    extra_length = int.from_bytes(blob[info.header_offset + 28:info.header_offset + 30], "little")
    blob[info.header_offset + 30 + name_length + extra_length + 30000] ^= 0xFF
    with open(output, "wb") as f:
        f.write(blob)


if __name__ == "__main__":
    main()
