#pragma once
// PageRunner: how the driver shows one wizard page and learns its result.
// The driver never shows a page itself; it asks its PageRunner, so tests can
// script the user's answers.

#include <windows.h>

#include "core/config/page_list.h"

class SetupConfig;

class PageRunner {
public:
  virtual ~PageRunner() = default;
  // Shows `page` (dialog resource `resource`) modally over `parent` and
  // returns the code it ended with (result::Next, result::Back, ...), or -1
  // when it could not be shown.
  virtual int Run(SetupConfig& config, SetupPage page, int resource, HWND parent) = 0;
};
