/*
 * Builds and runs the program's modeless about window. The constructor registers the window class,
 * turns a client size given in twips into the outer window size, creates the window and then its
 * child controls, and shows it. `createControls` makes two fonts from the system message font,
 * loads the program icon and adds four static labels and a link label. `handleMessage` paints the
 * icon and a sunken separator, colours the labels, resets the link's hot state and destroys the
 * window on close. Every position and size is in twips, turned into pixels by `dpi_` for the
 * owner's DPI.
 */
#include "about_box.h"

#include "command_ids.h"
#include "pixora_version.h"
#include "resource_ids.h"
#include "shell.h"
#include "ui_text.h"

namespace pixora::win {

namespace {

constexpr int kPictureTwips = 960;  // 64 pixels at 96 dpi

// The font starts from the system message font, or from an all-default LOGFONT when that query
// fails. Its height is then set to 9 points for this DPI; a negative height asks GDI for the
// character height, not the cell height.
Font labelFont(const Dpi& dpi, bool bold) {
    LOGFONTW lf{};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) lf = metrics.lfMessageFont;
    lf.lfHeight = -dpi.points(9);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return Font(::CreateFontIndirectW(&lf));
}

}  // namespace

std::wstring programVersion() {
    return std::to_wstring(PIXORA_VERSION_MAJOR) + L"." + std::to_wstring(PIXORA_VERSION_MINOR) + L"." +
           std::to_wstring(PIXORA_VERSION_PATCH);
}

AboutBox::AboutBox(HWND owner) : dpi_(Dpi::ofWindow(owner)) {
    // The class background is the button-face brush, the same brush WM_CTLCOLORSTATIC returns, so
    // the box and its labels share one face colour.
    registerClass(kAboutWindowClass, 0, ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
    const std::wstring caption = std::wstring(text::kProgramTitle) + text::kAboutCaptionSuffix;
    // The layout's size is that of the client area; the place is on the screen.
    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    constexpr DWORD exStyle = WS_EX_DLGMODALFRAME;
    // The client area is 5730 by 2535 twips at this DPI, grown to the outer size that the caption
    // and frame of `style` and `exStyle` need.
    const SIZE size = outerSize(dpi_.twips(5730), dpi_.twips(2535), style, exStyle, false);
    create(exStyle, kAboutWindowClass, caption.c_str(), style, dpi_.twips(2340), dpi_.twips(1935), size.cx, size.cy,
           owner, nullptr);
    // The labels and the link are children of the box, so they can only be made once `create` has
    // given it a handle.
    createControls();
    ::ShowWindow(hwnd(), SW_SHOW);
}

RECT AboutBox::twipsRect(int x, int y, int w, int h) const {
    return RECT{dpi_.twips(x), dpi_.twips(y), dpi_.twips(x + w), dpi_.twips(y + h)};
}

void AboutBox::createControls() {
    font_ = labelFont(dpi_, false);
    titleFont_ = labelFont(dpi_, true);
    const int size = dpi_.twips(kPictureTwips);
    // The icon is loaded at the same pixel size `paint` draws it, so DrawIconEx does not rescale
    // it.
    picture_ = Icon(static_cast<HICON>(
            ::LoadImageW(moduleInstance(), MAKEINTRESOURCEW(kIconProgram), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));

    struct Label {
        int id;
        std::wstring text;
        RECT place;
        HFONT font;
    };
    const Label labels[] = {
            {kIdAboutTitle, text::kProgramTitle, twipsRect(1080, 420, 1485, 300), titleFont_.get()},
            {kIdAboutVersion, text::kVersionPrefix + programVersion(), twipsRect(2580, 480, 2685, 285), font_.get()},
            {kIdAboutWebLabel, text::kWebPageLabel, twipsRect(60, 1020, 1815, 300), font_.get()},
            {kIdAboutNotice, text::kNotice, twipsRect(720, 2280, 4545, 435), font_.get()},
    };
    for (const Label& l : labels) {
        HWND label = ::CreateWindowExW(0, L"STATIC", l.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                       l.place.left, l.place.top, l.place.right - l.place.left,
                                       l.place.bottom - l.place.top, hwnd(),
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(l.id)), moduleInstance(), nullptr);
        ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(l.font), FALSE);
    }
    HWND self = hwnd();
    // The lambda captures the HWND by value instead of `this`.
    link_ = std::make_unique<LinkLabel>(self, kIdAboutLink, twipsRect(1860, 1020, 3675, 285), text::kHomePageAddress,
                                        font_.get(), [self] { shellOpen(text::kHomePageAddress, self); });
}

void AboutBox::bringToFront() {
    if (::IsIconic(hwnd())) ::ShowWindow(hwnd(), SW_RESTORE);
    ::SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(hwnd());
    ::SetActiveWindow(hwnd());
}

LRESULT AboutBox::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: paint(); return 0;
        case WM_MOUSEMOVE:
            // Anywhere in the box but the link: the link is black again.
            if (link_) link_->setHot(false);
            return 0;
        // Transparent mode lets the text sit on the returned button-face brush. The title is red
        // and every other static label is black.
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wp);
            const bool title = ::GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == kIdAboutTitle;
            ::SetTextColor(dc, title ? RGB(255, 0, 0) : RGB(0, 0, 0));
            ::SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        // The box is a plain modeless window, so closing it destroys it.
        case WM_CLOSE: ::DestroyWindow(hwnd()); return 0;
        default: return defaultHandling(msg, wp, lp);
    }
}

void AboutBox::paint() {
    PaintScope paint(hwnd());
    const int size = dpi_.twips(kPictureTwips);
    if (picture_) ::DrawIconEx(paint.dc(), 0, 0, picture_.get(), size, size, 0, nullptr, DI_NORMAL);
    // Line1 (dark) and Line2 (light): a sunken separator across the box.
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    // The two one-pixel lines lie 15 twips apart: a shadow-coloured line above and a white one
    // below.
    const int dark = dpi_.twips(2205), light = dpi_.twips(2220);
    const RECT darkLine{0, dark, client.right, dark + 1};
    const RECT lightLine{0, light, client.right, light + 1};
    ::FillRect(paint.dc(), &darkLine, ::GetSysColorBrush(COLOR_BTNSHADOW));
    ::FillRect(paint.dc(), &lightLine, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

}  // namespace pixora::win
