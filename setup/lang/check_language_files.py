#!/usr/bin/env python3
"""Checks the installer's language files against what the installer reads.

Every file must have CR LF line ends only, every section and key that the
installer copies into its text variables, the numbered messages it shows, and
fifteen lines for the uninstaller; all files must have exactly the same
sections and keys in the same order, so that no text is missing in one
language. Each file is decoded in the code page its CHARSET stands for.

Usage: check_language_files.py FILE...
"""
import sys

# Sections and keys the installer reads, in the order it reads them.
REQUIRED = {
    "FONT": ["CHARSET", "CodePage"],
    "REINSTALL_DIALOG": ["Dialog_Title", "Static1", "Yes", "No", "Cancel", "Error1"],
    "FILE_IN_USE_DIALOG": ["Dialog_Title", "Static1", "Static2", "Retry", "Cancel", "Abort"],
    "LANGUAGE_DIALOG": ["Dialog_Title", "Static1", "Next", "Cancel"],
    "WELCOME_DIALOG": ["Dialog_Title", "Static1", "Static2", "Static3", "Static4", "Back", "Next", "Cancel"],
    "LICENSE_DIALOG": ["Dialog_Title", "Static1", "Static2", "Back", "Yes", "No"],
    "README_DIALOG": ["Dialog_Title", "Static1", "Back", "Next", "Cancel"],
    "USER_INFO_DIALOG": ["Dialog_Title", "Static1", "Static2", "Static3", "Static4", "Back", "Next", "Cancel"],
    "TARGET_DIRECTORY_DIALOG": ["Dialog_Title", "Static1", "Static2", "Static3", "Static4", "Static5", "Static7",
                                "Browse", "Back", "Next", "Cancel", "Relative", "Network", "DriveRoot",
                                "BadName", "TooLong", "CodePage", "NoDrive", "NotEmpty"],
    "CHOOSE_DIRECTORY_DIALOG": ["Dialog_Title", "Static1"],
    "PROGRAM_GROUP_DIALOG": ["Dialog_Title", "Static1", "Static2", "Static3", "Back", "Next", "Cancel"],
    "PROGRAM_ICON_OPTIONS_DIALOG": ["Dialog_Title", "Static1", "Static2", "Static3", "Yes", "No", "Yes2", "No2",
                                    "Back", "Next", "Cancel"],
    "START_DIALOG": ["Dialog_Title", "Static1", "Static2", "String1", "String2", "Back", "Next", "Cancel"],
    "PROCESS_DIALOG": ["Dialog_Title", "Cancel", "StepFolders", "StepFiles", "StepFonts", "StepRegistry",
                       "StepFileTypes", "StepShortcuts", "StepIniFiles"],
    "FINISH_DIALOG": ["Dialog_Title", "Static1", "Static2", "Back", "Finish", "Check1", "Check2"],
    "EXIT_SETUP_DIALOG": ["Dialog_Title", "Static1", "Static2", "Static3", "Resume", "Exit"],
    # Message boxes: captions 1 and 10, texts 11, 21 and 22 (the last two
    # name the Windows version through %1); 30 to 39: a failed
    # installation, the file error prompt and the finish page's note; 40
    # (names the product through %1: another installation of it is running);
    # 41 (names the product through %1) and 42: a run cut off before it
    # ended has been taken back at the next start.
    "STRINGS": ["1", "10", "11", "21", "22", "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "41",
                "42", "50", "51", "52"],
}
UNINSTALL_LINES = 15
# After those, the texts of the uninstaller's newer windows, which setup
# stores beside the log in the installation's language.
UNINSTALL_NEWER_KEYS = ["InUseTitle", "InUseQuestion", "InUseMore", "LeftHeading", "LeftAtRestart",
                        "LeftNotRemoved", "RestartQuestion"]
CODE_PAGES = {0: "cp1252", 134: "gbk"}


def parse(path):
    """(charset, sections): sections maps a name to its lines, in file order."""
    raw = open(path, "rb").read()
    problems = []
    lines = raw.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    else:
        problems.append("the last line does not end with CR LF")
    for number, line in enumerate(lines, 1):
        if b"\r" in line or b"\n" in line:
            problems.append(f"line {number}: a line end other than CR LF")
    charset = None
    for line in lines:
        if line.startswith(b"CHARSET="):
            charset = int(line[len(b"CHARSET="):])
            break
    encoding = CODE_PAGES.get(charset)
    if encoding is None:
        return None, None, problems + [f"CHARSET {charset} is none of {sorted(CODE_PAGES)}"]
    sections = {}
    current = None
    for number, line in enumerate(lines, 1):
        try:
            text = line.decode(encoding)
        except UnicodeDecodeError as e:
            problems.append(f"line {number}: not {encoding}: {e}")
            continue
        if text.startswith("["):
            current = text.strip("[]")
            if current in sections:
                problems.append(f"section {current} twice")
            sections[current] = []
        elif text and current is not None:
            sections[current].append(text)
    return charset, sections, problems


def keys(lines):
    return [line.split("=", 1)[0] for line in lines if "=" in line]


def check(path):
    charset, sections, problems = parse(path)
    if sections is None:
        return None, problems
    for section, wanted in REQUIRED.items():
        if section not in sections:
            problems.append(f"section {section} missing")
            continue
        have = keys(sections[section])
        for key in wanted:
            if key not in have:
                problems.append(f"{section}: key {key} missing")
            elif not dict(line.split("=", 1) for line in sections[section] if "=" in line)[key]:
                problems.append(f"{section}: key {key} is empty")
        for key in set(have):
            if have.count(key) > 1:
                problems.append(f"{section}: key {key} twice (only the first counts)")
    uninstall = sections.get("UNINSTALL_DIALOG", [])
    if len(uninstall) != UNINSTALL_LINES + len(UNINSTALL_NEWER_KEYS):
        problems.append(f"UNINSTALL_DIALOG has {len(uninstall)} lines, not "
                        f"{UNINSTALL_LINES} and the {len(UNINSTALL_NEWER_KEYS)} newer ones")
    elif keys(uninstall[UNINSTALL_LINES:]) != UNINSTALL_NEWER_KEYS:
        problems.append(f"UNINSTALL_DIALOG's last lines are not {', '.join(UNINSTALL_NEWER_KEYS)}")
    strings = dict(line.split("=", 1) for line in sections.get("STRINGS", []) if "=" in line)
    for number in ("21", "22"):
        if strings.get(number, "").count("%1") != 1:
            problems.append(f"STRINGS {number} must name the Windows version once through %1")
    if strings.get("41", "").count("%1") != 1:
        problems.append("STRINGS 41 must name the product once through %1")
    for number in ("31", "32", "33", "34", "37", "39"):
        if strings.get(number, "").count("%1") != 1:
            problems.append(f"STRINGS {number} must name its file once through %1")
    shape = [(name, keys(lines)) for name, lines in sections.items()]
    return shape, problems


def main(paths):
    failed = False
    shapes = {}
    for path in paths:
        shape, problems = check(path)
        for problem in problems:
            print(f"{path}: {problem}")
        failed |= bool(problems)
        shapes[path] = shape
    first = paths[0]
    for path in paths[1:]:
        if shapes[path] is not None and shapes[first] is not None and shapes[path] != shapes[first]:
            failed = True
            mine, theirs = dict(shapes[path]), dict(shapes[first])
            for section in sorted(set(mine) | set(theirs)):
                if mine.get(section) != theirs.get(section):
                    print(f"{path}: section {section} differs from {first}: {mine.get(section)} against {theirs.get(section)}")
            if list(mine) != list(theirs):
                print(f"{path}: sections in another order than in {first}")
    print("FAILED" if failed else f"{len(paths)} language files agree")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
