/*
 * Centres a window on the desktop window's rectangle, leaving the arithmetic to CentredPosition so
 * it can be tested without windows.
 */
#include "ui/dialog.h"

#include "ui/dialog_rules.h"

void CentreOnDesktop(HWND window) {
  RECT desktop{};
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  RECT frame{};
  ::GetWindowRect(window, &frame);
  // The frame size includes caption and borders.
  const DialogPoint at = CentredPosition({desktop.left, desktop.top, desktop.right, desktop.bottom},
                                         frame.right - frame.left, frame.bottom - frame.top);
  ::SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
