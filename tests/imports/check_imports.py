#!/usr/bin/env python3
"""Checks that the shipped programs import only libraries Windows maps itself.

Windows loads a statically imported library before the program's first line
runs, and for any library outside its list of known libraries it looks in
the program's own folder first. setup.exe is started from a download folder,
where anybody can leave a library of a system name. So the programs may
import only the known libraries (which always come from the system folder),
and the common controls, which a program whose manifest asks for version 6
gets from the side-by-side store. Anything else must be loaded at run time
from the system folder by its full path.

    check_imports.py OBJDUMP PROGRAM...   lists every import outside the
                                          allowed set and fails on one
    check_imports.py --self-test          checks the checker on made-up
                                          objdump listings
"""

import os
import re
import subprocess
import sys
import tempfile

# Windows' known libraries (the KnownDLLs list of Windows 10 and 11), plus
# ntdll and kernelbase, which every process has mapped before anything else.
KNOWN = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll",
    "gdi32.dll", "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "kernelbase.dll",
    "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ntdll.dll", "ole32.dll",
    "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll",
}
# Allowed only where the program's manifest binds it to the system's copy.
MANIFEST_BOUND = {"comctl32.dll": b"Microsoft.Windows.Common-Controls"}

DLL_NAME = re.compile(r"^\s*DLL Name:\s*(\S+)\s*$", re.MULTILINE)


def imports_of(listing):
    """The imported library names of an `objdump -p` listing, lower case."""
    return [name.lower() for name in DLL_NAME.findall(listing)]


def forbidden_imports(listing, program_bytes):
    """The imports of one program that Windows might take from its folder."""
    bad = []
    for name in imports_of(listing):
        if name in KNOWN or name.startswith("api-ms-win-"):
            continue
        marker = MANIFEST_BOUND.get(name)
        if marker is not None and marker in program_bytes:
            continue
        bad.append(name)
    return bad


def check(objdump, programs):
    failures = 0
    for program in programs:
        listing = subprocess.run([objdump, "-p", program], check=True, capture_output=True, text=True).stdout
        names = imports_of(listing)
        if not names:
            print(f"{program}: no import table found; the listing cannot be read")
            failures += 1
            continue
        with open(program, "rb") as f:
            bad = forbidden_imports(listing, f.read())
        print(f"{os.path.basename(program)} imports: {', '.join(names)}")
        for name in bad:
            print(f"{program}: imports {name}, which Windows may load from the program's folder")
        failures += len(bad)
    return 1 if failures else 0


def self_test():
    listing = "\n".join([
        "The Import Tables (interpreted .idata section contents)",
        "\tDLL Name: KERNEL32.dll",
        "\tDLL Name: USER32.dll",
        "\tDLL Name: VERSION.dll",
        "\tDLL Name: COMCTL32.dll",
        "\tDLL Name: api-ms-win-crt-runtime-l1-1-0.dll",
        "\tDLL Name: msvcrt.dll",
    ])
    with_manifest = b"...<assemblyIdentity name=\"Microsoft.Windows.Common-Controls\"..."
    problems = []
    if imports_of(listing) != ["kernel32.dll", "user32.dll", "version.dll", "comctl32.dll",
                               "api-ms-win-crt-runtime-l1-1-0.dll", "msvcrt.dll"]:
        problems.append(f"names read wrongly: {imports_of(listing)}")
    if forbidden_imports(listing, with_manifest) != ["version.dll"]:
        problems.append(f"with a manifest: {forbidden_imports(listing, with_manifest)}")
    if forbidden_imports(listing, b"no manifest here") != ["version.dll", "comctl32.dll"]:
        problems.append(f"without a manifest: {forbidden_imports(listing, b'no manifest here')}")
    if forbidden_imports("\tDLL Name: GDI32.dll\n\tDLL Name: ole32.dll\n", b"") != []:
        problems.append("known libraries refused")
    # The whole run on a fake objdump: a failure must come back as exit code 1.
    with tempfile.TemporaryDirectory() as folder:
        fake = os.path.join(folder, "objdump")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\nprintf '\\tDLL Name: KERNEL32.dll\\n\\tDLL Name: WINMM.dll\\n'\n")
        os.chmod(fake, 0o755)
        program = os.path.join(folder, "p.exe")
        with open(program, "wb") as f:
            f.write(b"MZ")
        if check(fake, [program]) != 1:
            problems.append("a forbidden import did not fail the run")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\nprintf '\\tDLL Name: KERNEL32.dll\\n'\n")
        if check(fake, [program]) != 0:
            problems.append("a clean program failed the run")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\necho nothing\n")
        if check(fake, [program]) != 1:
            problems.append("an unreadable listing passed")
    for problem in problems:
        print("self-test:", problem)
    return 1 if problems else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) < 2:
        print(__doc__)
        return 2
    return check(arguments[0], arguments[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
