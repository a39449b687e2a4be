#include "picture_view.h"

#include <windowsx.h>

#include <algorithm>

#include "command_ids.h"

namespace pixora::win {

void forwardDrop(PictureAreaEvents& events, WPARAM wp) {
    HDROP drop = reinterpret_cast<HDROP>(wp);
    struct Finish {
        HDROP d;
        ~Finish() { ::DragFinish(d); }
    } finish{drop};
    events.filesDropped(drop);
}

bool forwardCommonAreaInput(PictureAreaEvents& events, UINT msg, WPARAM wp) {
    switch (msg) {
        case WM_DROPFILES: forwardDrop(events, wp); return true;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: events.pictureAreaActivated(); return true;
        default: return false;
    }
}

namespace {

// The band as a GDI rectangle; a selection of width or height 0 still shows
// as a dot or a line where the mouse went down.
RECT bandRect(const Rect& r) { return RECT{r.x, r.y, r.x + std::max(r.w, 1), r.y + std::max(r.h, 1)}; }

bool anyButtonDown(WPARAM keys) { return (keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0; }

}  // namespace

PictureView::PictureView(HWND parent, Document& document, PictureAreaEvents& events)
    : document_(document), events_(events) {
    registerClass(kPictureViewClass, 0, nullptr, ::LoadCursorW(nullptr, IDC_CROSS));
    const DibImage& image = document_.view();
    create(WS_EX_ACCEPTFILES, kPictureViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, image.width(),
           image.height(), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdPictureView)));
}

void PictureView::fitToPicture() {
    const DibImage& image = document_.view();
    ::SetWindowPos(hwnd(), nullptr, 0, 0, image.width(), image.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    refresh();
}

void PictureView::refresh() { ::InvalidateRect(hwnd(), nullptr, FALSE); }

void PictureView::showBand(const Rect& band) {
    if (bandVisible_) invalidateFrame(band_);
    band_ = band;
    bandVisible_ = true;
    invalidateFrame(band_);
}

void PictureView::hideBand() {
    if (bandVisible_) invalidateFrame(band_);
    bandVisible_ = false;
}

// Only the frame changes when the band moves: repaint its four edges.
void PictureView::invalidateFrame(const Rect& r) {
    const RECT b = bandRect(r);
    const RECT edges[] = {{b.left, b.top, b.right, b.top + 1},
                          {b.left, b.bottom - 1, b.right, b.bottom},
                          {b.left, b.top, b.left + 1, b.bottom},
                          {b.right - 1, b.top, b.right, b.bottom}};
    for (const RECT& e : edges) ::InvalidateRect(hwnd(), &e, FALSE);
}

LRESULT PictureView::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: paint(); return 0;
        case WM_ERASEBKGND: return 1;  // paint() covers every pixel
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: press(lp); return 0;
        case WM_MOUSEMOVE: move(lp); return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            release(lp);
            if (!anyButtonDown(wp)) ::ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the mouse in the middle of a drag (a message
            // box, a task switch): end the selection where the pointer was last.
            if (reinterpret_cast<HWND>(lp) != hwnd()) release(MAKELPARAM(lastPointer_.x, lastPointer_.y));
            return 0;
        case WM_DROPFILES: forwardDrop(events_, wp); return 0;
        default: return defaultHandling(msg, wp, lp);
    }
}

void PictureView::paint() {
    PaintScope paint(hwnd());
    const RECT& area = paint.area();
    const DibImage& image = document_.view();
    ::BitBlt(paint.dc(), area.left, area.top, area.right - area.left, area.bottom - area.top, image.dc(), area.left,
             area.top, SRCCOPY);
    // Whatever lies beyond the image (the view is larger only before a
    // picture is opened, or for an empty image) is white.
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    const RECT right{image.width(), 0, client.right, client.bottom};
    const RECT below{0, image.height(), image.width(), client.bottom};
    for (const RECT& r : {right, below})
        if (r.right > r.left && r.bottom > r.top)
            ::FillRect(paint.dc(), &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

    if (!bandVisible_) return;
    // XOR with white inverts: the dots show on any background and drawing
    // them again (or repainting from the image) takes them away.
    SavedDcState saved(paint.dc());
    Pen pen(::CreatePen(PS_DOT, 1, RGB(255, 255, 255)));
    SelectedObject penIn(paint.dc(), pen.get());
    SelectedObject brushIn(paint.dc(), ::GetStockObject(NULL_BRUSH));
    ::SetROP2(paint.dc(), R2_XORPEN);
    ::SetBkMode(paint.dc(), TRANSPARENT);
    const RECT b = bandRect(band_);
    ::Rectangle(paint.dc(), b.left, b.top, b.right, b.bottom);
}

void PictureView::press(LPARAM lp) {
    events_.pictureAreaActivated();
    lastPointer_ = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    EditorState& s = document_.state();
    const SelectionChange change = pressMouse(s.selection, lastPointer_.x, lastPointer_.y, s.locked);
    if (change.handled) ::SetCapture(hwnd());
    applyBand(change.handled, change.band);
}

void PictureView::move(LPARAM lp) {
    lastPointer_ = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    EditorState& s = document_.state();
    const SelectionChange change = moveMouse(s.selection, lastPointer_.x, lastPointer_.y, s.locked);
    applyBand(change.handled, change.band);
}

void PictureView::release(LPARAM lp) {
    lastPointer_ = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    EditorState& s = document_.state();
    const DibImage& image = document_.view();
    const SelectionChange change =
            releaseMouse(s.selection, lastPointer_.x, lastPointer_.y, image.width(), image.height(), s.locked);
    applyBand(change.handled, change.band);
    if (change.finished) events_.selectionFinished();
}

void PictureView::applyBand(bool handled, const Rect& band) {
    if (handled) showBand(band);
}

}  // namespace pixora::win
