#!/usr/bin/env python3
"""The installer's layers, checked from its includes.

From the bottom up: support/, then core/config/ (the configuration model),
then engine/ and ui/ side by side, then uninstall/, then core/driver/ at the
top. A file may include from its own layer and from layers below it; engine/
and ui/ do not include each other. Tests, fuzzers and resources inside a
layer's folder count as that layer. Folders outside the layers (testing/,
lang/) are not checked.

    check_layers.py SETUP_FOLDER   lists every include that runs up or
                                   sideways and fails when there is one
    check_layers.py --self-test    checks the checker on a made-up tree
"""

import os
import re
import sys
import tempfile

RANKS = {
    "support": 0,
    "core/config": 1,
    "engine": 2,
    "ui": 2,
    "uninstall": 3,
    "core/driver": 4,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".rc")


def layer_of(relative_path):
    """The layer a path inside setup/ belongs to, or None."""
    parts = relative_path.replace(os.sep, "/").split("/")
    if parts[0] == "core":
        if len(parts) < 3:
            return "core"  # a file left in core/ itself belongs to neither layer
        return "core/" + parts[1]
    return parts[0] if parts[0] in RANKS else None


def violations(setup_folder):
    found = []
    for folder, _, names in os.walk(setup_folder):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, setup_folder)
            source = layer_of(relative)
            if source is None:
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = layer_of(match.group(1))
                    if target is None or target == source:
                        continue
                    if source == "core" or target == "core":
                        found.append(f"{relative}:{number}: {match.group(1)} (core/ holds only config/ and driver/)")
                    elif RANKS[target] >= RANKS[source]:
                        found.append(f"{relative}:{number}: {source} includes {target} ({match.group(1)})")
    return sorted(found)


# (file inside setup/, included path, whether the include breaks a layer)
SELF_TEST_CASES = [
    ("support/a.cpp", "support/b.h", False),
    ("support/a.cpp", "core/config/setup_config.h", True),
    ("core/config/a.cpp", "support/thread.h", False),
    ("core/config/a.h", "engine/program_run.h", True),
    ("core/config/tests/a_test.cpp", "core/driver/main_window.h", True),
    ("engine/a.cpp", "core/config/setup_config.h", False),
    ("engine/a.cpp", "ui/dialog.h", True),
    ("ui/a.cpp", "engine/install_worker.h", True),
    ("ui/res/dialogs.rc", "ui/res/dialog_resources.h", False),
    ("ui/dialog_tests/a_test.cpp", "core/driver/check_reinstall.h", True),
    ("uninstall/a.cpp", "engine/uninstall_log_format.h", False),
    ("uninstall/a.cpp", "core/driver/setup_program.h", True),
    ("engine/a.cpp", "uninstall/removal_plan.h", True),
    ("core/driver/a.cpp", "ui/dialog.h", False),
    ("core/driver/a.cpp", "engine/install_worker.h", False),
    ("core/a.cpp", "support/thread.h", True),
    ("engine/a.cpp", "core/setup_config.h", True),
    ("testing/a.cpp", "core/driver/main_window.h", False),
    ("engine/a.cpp", "gtest/gtest.h", False),
]


def self_test():
    failures = 0
    for source, include, breaks in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, source)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as text:
                text.write(f'#pragma once\n#include <string>\n#include "{include}"\n')
            found = violations(folder)
            if bool(found) != breaks:
                failures += 1
                print(f"FAIL {source} including {include}: expected {'a' if breaks else 'no'} violation, got {found}")
    # A commented-out include is no include.
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "engine"))
        with open(os.path.join(folder, "engine", "a.cpp"), "w", encoding="utf-8") as text:
            text.write('// #include "ui/dialog.h"\n')
        if violations(folder):
            failures += 1
            print("FAIL a comment counted as an include")
    print(f"{len(SELF_TEST_CASES) + 1 - failures} of {len(SELF_TEST_CASES) + 1} cases right")
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) != 1 or not os.path.isdir(arguments[0]):
        print(__doc__)
        return 2
    found = violations(arguments[0])
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) run up or sideways between the installer's layers")
        return 1
    print("the installer's layers include only downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
