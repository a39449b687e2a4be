#pragma once
// WaitCursor: shows the hourglass while it lives and puts back the cursor
// that was current when it was made, if there was one.

#include <windows.h>

class WaitCursor {
public:
  WaitCursor() : previous_(::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)))) {}
  ~WaitCursor() {
    if (previous_) ::SetCursor(previous_);
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

private:
  HCURSOR previous_;
};
