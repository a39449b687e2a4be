/*
 * Finds the resolution of a window or of the whole screen, and works out window rectangles.
 * ofWindow falls back to the screen when per-window lookup fails. outerSize grows a client size by
 * the frame and the menu. centredOnScreen places a size in a monitor's work area.
 */
#include "dpi.h"

#include "win_handles.h"

namespace pixora::win {

Dpi Dpi::ofWindow(HWND hwnd) {
    // GetDpiForWindow exists from Windows 10 on; older systems have one
    // resolution for the whole screen.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up once per process; the pointer is null where user32 lacks the export.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow && hwnd) {
        const UINT dpi = getDpiForWindow(hwnd);
        // A zero result counts as failure and falls through to the screen.
        if (dpi) return Dpi(static_cast<int>(dpi));
    }
    return ofScreen();
}

Dpi Dpi::ofScreen() {
    WindowDc screen(nullptr);
    // Without a screen device context the result is 96.
    return Dpi(screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 96);
}

SIZE outerSize(int width, int height, DWORD style, DWORD exStyle, bool hasMenu) {
    RECT r{0, 0, width, height};
    ::AdjustWindowRectEx(&r, style, hasMenu ? TRUE : FALSE, exStyle);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

RECT centredOnScreen(SIZE size, HWND nearWindow) {
    const int width = size.cx, height = size.cy;
    // The full primary screen is used when no monitor information can be had.
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    HMONITOR monitor = nearWindow ? ::MonitorFromWindow(nearWindow, MONITOR_DEFAULTTONEAREST)
                                  : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (monitor && ::GetMonitorInfoW(monitor, &mi)) work = mi.rcWork;
    // Work area 0..1920 and width 800 give x = 560; a window wider than the area gets a negative
    // offset.
    const int x = work.left + ((work.right - work.left) - width) / 2;
    const int y = work.top + ((work.bottom - work.top) - height) / 2;
    return RECT{x, y, x + width, y + height};
}

}  // namespace pixora::win
