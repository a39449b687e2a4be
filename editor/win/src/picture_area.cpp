/*
 * Creates the scrolling container for the document window and keeps its scroll bars, offset_ and
 * the document window's position in step. Scroll bar messages and wheel notches go through scroll,
 * which clamps the requested position, and then scrollTo, which records offset_ and moves the
 * document window to the negative offset. updateScrollBars recomputes the ranges from the
 * document's size after a resize or a fit to a new picture, then pulls offset_ back so no empty
 * space shows past the document's edge.
 */
#include "picture_area.h"

#include <algorithm>

#include "command_ids.h"

namespace pixora::win {

PictureArea::PictureArea(HWND parent, const RECT& place, Document& document, PictureAreaEvents& events)
    : events_(events) {
    registerClass(kPictureAreaClass, 0, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), nullptr);
    create(WS_EX_ACCEPTFILES, kPictureAreaClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
           place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdPictureArea)));
    // Above the toolbar buttons, whose bottom row it overlaps: the picture
    // must show whole.
    ::SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Before any picture is opened the document window and the view fill the
    // area's client area.
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    document_ = std::make_unique<DocumentWindow>(hwnd(), client.right, client.bottom, document, events);
    updateScrollBars();
}

void PictureArea::moveTo(int x, int y, int w, int h) {
    ::SetWindowPos(hwnd(), nullptr, x, y, std::max(w, 0), std::max(h, 0), SWP_NOZORDER | SWP_NOACTIVATE);
}

void PictureArea::fitDocumentToPicture() {
    view().fitToPicture();
    RECT viewRect{};
    ::GetWindowRect(view().hwnd(), &viewRect);
    // The offset is reset before the bars are rebuilt, so a new picture starts at its top left.
    offset_ = POINT{0, 0};
    document_->moveTo(0, 0);
    document_->resize(viewRect.right - viewRect.left, viewRect.bottom - viewRect.top);
    updateScrollBars();
    ::InvalidateRect(hwnd(), nullptr, TRUE);
}

void PictureArea::scrollByWheel(int delta) {
    // Counts whole notches only, three 20-pixel lines each. A delta of -120 gives 3 lines and
    // scrolls down 60 pixels; a delta smaller than 120 in size gives 0 and does nothing.
    const int lines = -delta / WHEEL_DELTA * 3;
    for (int i = 0; i < std::abs(lines); ++i) scroll(SB_VERT, lines > 0 ? SB_LINEDOWN : SB_LINEUP);
}

// Shows a scroll bar only where the document is larger than the area. A bar
// that appears narrows the other direction, so the sizes are settled twice.
void PictureArea::updateScrollBars() {
    // Showing or hiding a bar resizes the client area and sends WM_SIZE, which would enter this
    // method again; the flag stops that.
    if (updatingBars_) return;
    updatingBars_ = true;
    const SIZE doc = document_->size();
    for (int pass = 0; pass < 2; ++pass) {
        RECT client{};
        ::GetClientRect(hwnd(), &client);
        SCROLLINFO h{
                sizeof h, SIF_RANGE | SIF_PAGE | SIF_POS, 0, doc.cx - 1, static_cast<UINT>(client.right), offset_.x, 0};
        SCROLLINFO v{sizeof v,   SIF_RANGE | SIF_PAGE | SIF_POS,   0,
                     doc.cy - 1, static_cast<UINT>(client.bottom), offset_.y,
                     0};
        ::SetScrollInfo(hwnd(), SB_HORZ, &h, TRUE);
        ::SetScrollInfo(hwnd(), SB_VERT, &v, TRUE);
    }
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    updatingBars_ = false;
    // Keep the document in view after the area grew.
    scrollTo(std::min<int>(offset_.x, std::max<int>(doc.cx - client.right, 0)),
             std::min<int>(offset_.y, std::max<int>(doc.cy - client.bottom, 0)));
}

void PictureArea::scroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(hwnd(), bar, &info);
    const int page = static_cast<int>(info.nPage);
    int pos = info.nPos;
    switch (request) {
        case SB_LINEUP: pos -= 20; break;
        case SB_LINEDOWN: pos += 20; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = info.nTrackPos; break;  // 32-bit, unlike the message's 16 bits
        case SB_TOP: pos = info.nMin; break;
        case SB_BOTTOM: pos = info.nMax; break;
        default: return;
    }
    // The last position still shows a whole page: a range of 0 to 799 with a page of 600 allows 0
    // to 200.
    pos = std::max(info.nMin, std::min(pos, info.nMax - std::max(page - 1, 0)));
    if (bar == SB_HORZ)
        scrollTo(pos, offset_.y);
    else
        scrollTo(offset_.x, pos);
}

void PictureArea::scrollTo(int x, int y) {
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x == offset_.x && y == offset_.y) return;
    offset_ = POINT{x, y};
    ::SetScrollPos(hwnd(), SB_HORZ, x, TRUE);
    ::SetScrollPos(hwnd(), SB_VERT, y, TRUE);
    document_->moveTo(-x, -y);
}

LRESULT PictureArea::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SIZE:
            // WM_SIZE also arrives during create, before document_ exists.
            if (document_) updateScrollBars();
            return 0;
        case WM_HSCROLL: scroll(SB_HORZ, LOWORD(wp)); return 0;
        case WM_VSCROLL: scroll(SB_VERT, LOWORD(wp)); return 0;
        case WM_MOUSEWHEEL: scrollByWheel(GET_WHEEL_DELTA_WPARAM(wp)); return 0;
        default:
            if (forwardCommonAreaInput(events_, msg, wp)) return 0;
            return defaultHandling(msg, wp, lp);
    }
}

}  // namespace pixora::win
