#pragma once
// The three controls of the progress page the installation drives: the
// overall bar, the bar of the current section or file, and the status line.
// The worker sends to them from its own thread, so the page's thread must
// keep pumping messages while the installation runs. A null control is
// passed over (the benchmark runs without a page).

#include <windows.h>

#include <cstdint>
#include <string>

#include "support/screen_text.h"

struct ProgressControls {
  HWND overallBar = nullptr;
  HWND stepBar = nullptr;
  HWND statusText = nullptr;
};

// Range 0..total with the given step.
void SetBarRange(HWND bar, std::uint32_t total, std::uint32_t step = 1);
void StepBar(HWND bar);
void SetStatusText(HWND status, const std::string& text);
void SetStatusText(HWND status, const ScreenText& text);
