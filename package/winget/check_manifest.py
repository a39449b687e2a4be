#!/usr/bin/env python3
"""Checks a built winget manifest: valid under the official 1.6 schemas and
in step with the package it describes.

    check_manifest.py SCHEMA_DIR MANIFEST DIST_DIR

- the manifest validates against manifest.singleton.1.6.0.json;
- its version, publisher, name, address and Apps & features entry are the
  values of the package's Setup.ini;
- the installer digest is that of the package's setup.exe;
- FileExtensions are the extensions the script registers under Open with;
- every non-zero exit code the README documents for setup.exe is expected;
- a manifest the schema refuses is noticed (the check can fail).
"""
import copy
import hashlib
import json
import os
import re
import sys

import jsonschema
import yaml

README_CODES = {1, 2, -1, 1602, 1603, 1618, 1622, 1639, 3010}


def script_values(dist):
    values, extensions = {}, []
    with open(os.path.join(dist, "Setup.ini"), encoding="latin-1") as script:
        for line in script.read().splitlines():
            key, sep, value = line.partition("=")
            if sep and key in ("ProductName", "CompanyName", "ProductVersion", "ProductURL",
                               "AddRemoveProgramsDescription"):
                values[key] = value
            found = re.match(r"^value,HKCR,(\.[a-z]+)\\OpenWithProgids,", line)
            if found:
                extensions.append(found.group(1)[1:])
    return values, extensions


def schema_errors(validator, manifest):
    return [error.message for error in validator.iter_errors(manifest)]


def main(schema_dir, manifest_path, dist):
    if not os.path.isfile(os.path.join(schema_dir, "manifest.singleton.1.6.0.json")):
        print("skipped: the winget schemas are not found (%s)" % schema_dir)
        return 77
    with open(os.path.join(schema_dir, "manifest.singleton.1.6.0.json"), encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft7Validator(schema)
    with open(manifest_path, encoding="utf-8") as f:
        manifest = yaml.safe_load(f)
    failures = ["schema: " + e for e in schema_errors(validator, manifest)]

    broken = copy.deepcopy(manifest)
    del broken["Installers"][0]["InstallerSha256"]
    broken["Installers"][0]["InstallerSwitches"]["Silent"] = "x" * 600
    if not schema_errors(validator, broken):
        failures.append("the schema check accepts a manifest without a digest")

    values, extensions = script_values(dist)
    installer = manifest["Installers"][0]
    expect = [
        ("PackageVersion", str(manifest.get("PackageVersion")), values.get("ProductVersion")),
        ("Publisher", manifest.get("Publisher"), values.get("CompanyName")),
        ("PackageName", manifest.get("PackageName"), values.get("ProductName")),
        ("PackageUrl", manifest.get("PackageUrl"), values.get("ProductURL")),
        ("InstallerType", installer.get("InstallerType"), "exe"),
        ("Scope", installer.get("Scope"), "machine"),
        ("FileExtensions", installer.get("FileExtensions"), extensions),
        ("Commands", installer.get("Commands"), None),
        ("InstallerSwitches", installer.get("InstallerSwitches"),
         {"Silent": "-q", "SilentWithProgress": "-q", "Log": '-l "<LOGPATH>"',
          "InstallLocation": '-t "<INSTALLPATH>"'}),
        ("AppsAndFeaturesEntries", installer.get("AppsAndFeaturesEntries"),
         [{"DisplayName": values.get("AddRemoveProgramsDescription"), "Publisher": values.get("CompanyName"),
           "DisplayVersion": values.get("ProductVersion"), "InstallerType": "exe"}]),
    ]
    with open(os.path.join(dist, "setup.exe"), "rb") as f:
        expect.append(("InstallerSha256", installer.get("InstallerSha256"), hashlib.sha256(f.read()).hexdigest().upper()))
    codes = {entry["InstallerReturnCode"] for entry in installer.get("ExpectedReturnCodes", [])}
    expect.append(("ExpectedReturnCodes", sorted(codes), sorted(README_CODES)))
    if len(extensions) != 8:
        failures.append("the script registers %d extensions under Open with, not 8" % len(extensions))
    for name, actual, wanted in expect:
        if actual != wanted:
            failures.append("%s is %r, the package says %r" % (name, actual, wanted))
    for failure in failures:
        print("FAIL " + failure)
    if not failures:
        print("ok: %s valid and in step with %s" % (manifest_path, dist))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
