"""Writes the setup.zip that the uninstaller's tests install from: a few
text files for the application, shared and system folders, a TrueType
font, a self-registering library, and uninstall.exe itself, installed like
any application file.

Usage: make_uninstall_archive.py OUTPUT FONT UNINSTALL_EXE LIBRARY
"""
import sys
import zipfile


def main():
    output, font, uninstaller, library = sys.argv[1:5]
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("App/app.txt", "the application\r\n")
        archive.writestr("App/readme.txt", "read me\r\n")
        archive.write(library, "App/control.dll")
        archive.writestr("Shared/shared.txt", "shared by the Pixora tools\r\n")
        archive.writestr("Shared/common.txt", "counted by another product too\r\n")
        archive.writestr("System/system.txt", "system part\r\n")
        archive.write(font, "Fonts/testsans.ttf")
        archive.write(uninstaller, "uninstall.exe")


if __name__ == "__main__":
    main()
