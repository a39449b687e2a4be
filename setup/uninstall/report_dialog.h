#pragma once
// A window that lists items under a heading: what a dry run would remove,
// or what a removal left behind. It can end with a yes/no question (the
// restart), otherwise it has one Close button.

#include <windows.h>

#include <string>
#include <vector>

#include "uninstall/uninstall_texts.h"

struct Report {
  std::string heading;
  std::vector<std::string> lines;
  std::string question;  // empty: no question, only Close
  std::string yes;       // the answer that acts on the question
  std::string no;
};

// True when the question was answered with its yes; false for Close, No,
// Esc and the close button.
bool ShowReport(HINSTANCE instance, const UninstallTexts& texts, const Report& report);
