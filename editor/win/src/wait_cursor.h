#pragma once
// The hourglass while the program is busy on its one thread (deriving a
// password's key takes a noticeable moment); the cursor that was shown comes
// back when the owner ends. No message is handled in between, so nothing
// sets the cursor back early.
#include <windows.h>

namespace pixora::win {

class WaitCursor {
public:
    WaitCursor() : previous_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

}  // namespace pixora::win
