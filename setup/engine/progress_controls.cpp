/*
 * Thin senders to the progress page's controls; each one passes over a null control, so the page
 * may be absent.
 */
#include "engine/progress_controls.h"

#include <commctrl.h>
#include "support/wide_text.h"

// The lower bound goes as 0 in wParam and total in lParam, so the bar spans 0..total.
void SetBarRange(HWND bar, std::uint32_t total, std::uint32_t step) {
  if (!bar) return;
  ::SendMessageA(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(total));
  ::SendMessageA(bar, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

void StepBar(HWND bar) {
  if (bar) ::SendMessageA(bar, PBM_STEPIT, 0, 0);
}

void SetStatusText(HWND status, const ScreenText& text) {
  if (status) ShowText(status, text);
}

void SetStatusText(HWND status, const std::string& text) {
  if (status) ::SendMessageA(status, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
