/*
 * Creates a white child window that accepts dropped files and builds the picture view on it. It
 * reports its outer size and moves or resizes itself without changing z-order or activation.
 * Common input goes to the picture-area events before default handling.
 */
#include "document_window.h"

#include "command_ids.h"

namespace pixora::win {

DocumentWindow::DocumentWindow(HWND parent, int width, int height, Document& document, PictureAreaEvents& events)
    : events_(events) {
    registerClass(kDocumentWindowClass, 0, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), nullptr);
    create(WS_EX_ACCEPTFILES, kDocumentWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdDocumentWindow)));
    // The view is made only after create(), because it needs this window's handle.
    view_ = std::make_unique<PictureView>(hwnd(), document, events);
}

SIZE DocumentWindow::size() const {
    RECT r{};
    ::GetWindowRect(hwnd(), &r);
    // The outer window rectangle gives the size: left 10 and right 310 make a width of 300.
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void DocumentWindow::moveTo(int x, int y) {
    ::SetWindowPos(hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DocumentWindow::resize(int width, int height) {
    ::SetWindowPos(hwnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT DocumentWindow::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // A message the events take returns 0 and skips default handling.
    if (forwardCommonAreaInput(events_, msg, wp)) return 0;
    return defaultHandling(msg, wp, lp);
}

}  // namespace pixora::win
