/*
 * Draws a one-line label in an underlined copy of a font, under a hand cursor. Each mouse move
 * makes it hot (blue) and asks for a leave notice, which turns it black again. Releasing the left
 * button runs the action.
 */
#include "link_label.h"

#include "command_ids.h"

namespace pixora::win {

namespace {

// Copies the given font's description, or the default GUI font's when it is null, and creates it
// again with underlining.
Font underlined(HFONT base) {
    LOGFONTW lf{};
    ::GetObjectW(base ? base : ::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfUnderline = TRUE;
    return Font(::CreateFontIndirectW(&lf));
}

}  // namespace

LinkLabel::LinkLabel(HWND parent, int id, const RECT& place, std::wstring text, HFONT font,
                     std::function<void()> onClick)
    : text_(std::move(text)), font_(underlined(font)), onClick_(std::move(onClick)) {
    registerClass(kLinkLabelClass, 0, nullptr, ::LoadCursorW(nullptr, IDC_HAND));
    create(0, kLinkLabelClass, text_.c_str(), WS_CHILD | WS_VISIBLE, place.left, place.top, place.right - place.left,
           place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void LinkLabel::setHot(bool hot) {
    // Every mouse move calls this, so the label repaints only when the state changes.
    if (hot == hot_) return;
    hot_ = hot;
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

LRESULT LinkLabel::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: paint(); return 0;
        case WM_MOUSEMOVE: {
            setHot(true);
            // Also turn black when the mouse leaves the box straight from here.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd(), 0};
            ::TrackMouseEvent(&track);
            return 0;
        }
        case WM_MOUSELEAVE: setHot(false); return 0;
        case WM_LBUTTONUP:
            // An empty action makes a click do nothing.
            if (onClick_) onClick_();
            return 0;
        default: return defaultHandling(msg, wp, lp);
    }
}

void LinkLabel::paint() {
    PaintScope paint(hwnd());
    RECT r{};
    ::GetClientRect(hwnd(), &r);
    ::FillRect(paint.dc(), &r, ::GetSysColorBrush(COLOR_BTNFACE));
    SelectedObject font(paint.dc(), font_.get());
    ::SetBkMode(paint.dc(), TRANSPARENT);
    ::SetTextColor(paint.dc(), hot_ ? RGB(0, 0, 255) : RGB(0, 0, 0));
    ::DrawTextW(paint.dc(), text_.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace pixora::win
