#pragma once
// Screen resolution of a window and the conversion of twips (1/1440 inch, the
// unit the editor's layouts are given in) to pixels at that resolution.
#include <windows.h>

namespace pixora::win {

class Dpi {
public:
    explicit Dpi(int dotsPerInch = 96) : dpi_(dotsPerInch > 0 ? dotsPerInch : 96) {}
    // The resolution of the monitor the window is on (per-monitor aware), or
    // of the screen on systems without per-monitor resolution.
    static Dpi ofWindow(HWND hwnd);
    static Dpi ofScreen();

    int value() const { return dpi_; }
    int twips(int t) const { return ::MulDiv(t, dpi_, 1440); }
    int pixels96(int p) const { return ::MulDiv(p, dpi_, 96); }  // a 96-dpi design size
    int points(int pt) const { return ::MulDiv(pt, dpi_, 72); }  // font height in pixels

private:
    int dpi_;
};

// The outer size of a window whose client area is width x height pixels.
SIZE outerSize(int width, int height, DWORD style, DWORD exStyle, bool hasMenu);

// A rectangle of the given outer size centred on the work area of the monitor
// nearest to `nearWindow` (the primary monitor when it is null).
RECT centredOnScreen(SIZE size, HWND nearWindow);

}  // namespace pixora::win
