#pragma once
// The text of the run log that setup.exe and uninstall.exe write in an
// unattended run: one line per event, each starting with the local date and
// time, so that an administrator can read the run in order and a script can
// search it. The lines are built in the installer's narrow text; the log
// itself is UTF-8 (the Win32 writer converts).

#include <string>
#include <string_view>
#include <vector>

#include "support/screen_text.h"

// A point in local time as the system gives it.
struct LogTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// "2026-12-14 04:50:01.123  text" followed by CR LF. Line breaks and other
// control characters inside `text` would split one event over several lines
// (or fake a line of their own): a run of them becomes " | ".
std::string RunLogLine(const LogTime& time, std::string_view text);
// The same of a text whose parts are in their own code pages.
ScreenText RunLogLine(const LogTime& time, const ScreenText& text);

// `text` on one line: every run of control characters replaced by " | ",
// none at the start or the end.
std::string OneLine(std::string_view text);

// The name of the log a quiet run writes when none is named:
// "<product> <program> log <date> <time>.txt", e.g.
// "Pixora Setup log 2026-12-14 04.50.01.txt". Characters a file name cannot
// hold are left out of the product; without a product the name starts with
// the program. `attempt` above 1 adds " (attempt)" before ".txt" for a name
// that is already taken.
std::string DefaultRunLogName(std::string_view program, std::string_view product, const LogTime& time, int attempt = 1);

// The variables that decided a run, one "name = value" line each, in the
// order given; a value is shown in quotes so that blanks at its ends show.
std::vector<std::string> VariableLines(const std::vector<std::pair<std::string, std::string>>& variables);
