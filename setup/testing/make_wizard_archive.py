"""Writes the setup.zip of the installation tests of setup.exe: a text
file, a larger binary file, two small files for the shared and system
folders and a TrueType font.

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


if __name__ == "__main__":
    main()
