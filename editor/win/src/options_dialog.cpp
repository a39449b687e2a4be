/*
 * Builds and runs the modeless options window. The constructor registers the class, sizes and
 * centres the window from client sizes in twips, creates the labelled edits and the buttons, fills
 * the edits from the shared SettingsBoxes and focuses the block size. handleMessage turns OK,
 * Apply and Cancel, whether clicked or sent by an accelerator, into ok, apply or the window's
 * destruction, and remembers the focused control across deactivation. Both ok and apply read the
 * edits through textOf and write to the boxes only the values that isValidBlockSize or
 * isValidQuality accept.
 */
#include "options_dialog.h"

#include "command_ids.h"
#include "pixora/settings_values.h"
#include "ui_text.h"

namespace pixora::win {

namespace {

// One child control. Its position and size are in twips and are turned into pixels through dpi_
// when it is created.
struct ControlSpec {
    const wchar_t* cls;
    const wchar_t* caption;
    DWORD style;
    DWORD exStyle;
    int id;
    int x, y, w, h;  // twips
};

}  // namespace

OptionsDialog::OptionsDialog(HWND owner, SettingsBoxes& boxes) : boxes_(boxes), dpi_(Dpi::ofWindow(owner)) {
    registerClass(kOptionsWindowClass, 0, ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
    // An owned window: not in the task bar, always above the main window.
    // The layout's sizes are those of the client area.
    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    constexpr DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    // 3630 by 2010 twips is the client size; outerSize adds the caption and frame of this style
    // pair before the window is centred.
    const RECT place = centredOnScreen(outerSize(dpi_.twips(3630), dpi_.twips(2010), style, exStyle, false), owner);
    create(exStyle, kOptionsWindowClass, text::kOptionsCaption, style, place.left, place.top, place.right - place.left,
           place.bottom - place.top, owner, nullptr);
    createControls();
    // Opening the dialog: it shows what the toolbar's boxes hold now.
    ::SetDlgItemTextW(hwnd(), kIdOptionsBlockSize, boxes_.blockSizeText().c_str());
    ::SetDlgItemTextW(hwnd(), kIdOptionsQuality, boxes_.qualityText().c_str());
    ::ShowWindow(hwnd(), SW_SHOW);
    ::SetFocus(::GetDlgItem(hwnd(), kIdOptionsBlockSize));
}

void OptionsDialog::createControls() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // Scales the system message font from the screen's DPI to the owner's: a height of -12 at
        // 96 DPI becomes -18 on a 144 DPI window.
        metrics.lfMessageFont.lfHeight =
                ::MulDiv(metrics.lfMessageFont.lfHeight, dpi_.value(), Dpi::ofScreen().value());
        font_ = Font(::CreateFontIndirectW(&metrics.lfMessageFont));
    }
    const ControlSpec controls[] = {
            {L"STATIC", text::kBlockSizeRange, SS_LEFT, 0, kIdOptionsBlockLabel, 360, 120, 1995, 255},
            {L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, kIdOptionsBlockSize, 2520, 60, 735, 315},
            {L"STATIC", text::kQualityRange, SS_LEFT, 0, kIdOptionsQualityLabel, 360, 480, 1995, 255},
            {L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, kIdOptionsQuality, 2520, 420, 735, 315},
            {L"BUTTON", text::kOk, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, IDOK, 30, 1575, 1095, 375},
            {L"BUTTON", text::kCancel, BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 1260, 1560, 1095, 375},
            {L"BUTTON", text::kApply, BS_PUSHBUTTON | WS_TABSTOP, 0, kIdOptionsApply, 2460, 1575, 1095, 375},
    };
    for (const ControlSpec& c : controls) {
        HWND control =
                ::CreateWindowExW(c.exStyle, c.cls, c.caption, WS_CHILD | WS_VISIBLE | c.style, dpi_.twips(c.x),
                                  dpi_.twips(c.y), dpi_.twips(c.w), dpi_.twips(c.h), hwnd(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), moduleInstance(), nullptr);
        // When the metrics call fails, font_ stays empty and the controls keep their default font.
        if (font_) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }
}

void OptionsDialog::bringToFront() {
    // A minimized dialog is restored first, so that raising it shows the window itself and not its
    // icon.
    if (::IsIconic(hwnd())) ::ShowWindow(hwnd(), SW_RESTORE);
    ::SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(hwnd());
    ::SetActiveWindow(hwnd());
}

LRESULT OptionsDialog::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            // Acts only on clicks (BN_CLICKED, 0) and accelerator commands (1); the edits' change
            // notifications also arrive here and are dropped.
            if (HIWORD(wp) != BN_CLICKED && HIWORD(wp) != 1) return 0;
            switch (LOWORD(wp)) {
                case IDOK: ok(); break;
                case kIdOptionsApply: apply(); break;
                case IDCANCEL: ::DestroyWindow(hwnd()); break;
                default: break;
            }
            return 0;
        case WM_ACTIVATE:
            // Keep the keyboard where the user left it when coming back.
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                // Only a control of this dialog is remembered, so the focus is never sent back to
                // a window elsewhere.
                if (focus && ::IsChild(hwnd(), focus)) lastFocus_ = focus;
            } else {
                ::SetFocus(lastFocus_ ? lastFocus_ : ::GetDlgItem(hwnd(), kIdOptionsBlockSize));
            }
            return 0;
        case WM_CLOSE: ::DestroyWindow(hwnd()); return 0;
        default: return defaultHandling(msg, wp, lp);
    }
}

std::wstring OptionsDialog::textOf(int id) const {
    HWND control = ::GetDlgItem(hwnd(), id);
    const int length = ::GetWindowTextLengthW(control);
    // One extra character makes room for the terminator GetWindowTextW writes. The string is then
    // cut to the count it reports, so an empty edit gives an empty string.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), length + 1)));
    return text;
}

void OptionsDialog::complain(const wchar_t* message) {
    ::MessageBoxW(hwnd(), message, text::kErrorTitle, MB_OK | MB_ICONERROR);
}

bool OptionsDialog::takeBlockSize() {
    const std::wstring value = textOf(kIdOptionsBlockSize);
    // A refused value leaves the box as it was.
    if (!isValidBlockSize(value)) return false;
    boxes_.setBlockSizeText(value);
    return true;
}

bool OptionsDialog::takeQuality() {
    const std::wstring value = textOf(kIdOptionsQuality);
    if (!isValidQuality(value)) return false;
    boxes_.setQualityText(value);
    return true;
}

// OK stops at the first refused value; a block size taken before a refused
// quality stays taken.
void OptionsDialog::ok() {
    if (!takeBlockSize()) {
        complain(text::kBlockSizeRange);
        return;
    }
    if (!takeQuality()) {
        complain(text::kQualityRange);
        return;
    }
    ::DestroyWindow(hwnd());
}

// Apply takes each valid value on its own and names each refused one.
void OptionsDialog::apply() {
    if (!takeBlockSize()) complain(text::kBlockSizeRange);
    if (!takeQuality()) complain(text::kQualityRange);
}

}  // namespace pixora::win
