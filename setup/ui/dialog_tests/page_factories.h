#pragma once
// Every dialog of the installer with the factory that makes it, the text
// keys of its caption and controls, and the button that ends it, for the
// tests that go through all of them.

#include <windows.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog.h"

struct PageCase {
  const char* name;
  int resource;
  std::unique_ptr<DialogFactory> (*makeFactory)(SetupConfigCore&);
  const char* titleKey;
  std::vector<std::pair<int, const char*>> texts;  // control id, text key
  int endButton;                                   // pressed to end it
  int endResult;
};

inline void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

const std::vector<PageCase>& AllPages();
// A worker starter for the progress dialog that starts nothing, so the
// dialog stays until the test posts the worker's end.
bool StartNoWorker(HWND dialog, SetupConfigCore& config, HWND totalBar, HWND itemBar, HWND statusText);
