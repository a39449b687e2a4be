#pragma once
// A window that lists items under a heading: what a dry run would remove,
// or what a removal left behind. It can end with a yes/no question (the
// restart), otherwise it has one Close button.

#include <windows.h>

#include <string>
#include <vector>

#include "uninstall/uninstall_texts.h"

// Every text with the code page it was written in: the log's texts in the
// installation's language, paths and the uninstaller's own words in the
// system's.
struct Report {
  ScreenText heading;
  std::vector<ScreenText> lines;
  ScreenText question;  // empty: no question, only Close
  ScreenText yes;       // the answer that acts on the question
  ScreenText no;
};

// True when the question was answered with its yes; false for Close, No,
// Esc and the close button.
bool ShowReport(HINSTANCE instance, const UninstallTexts& texts, const Report& report);
