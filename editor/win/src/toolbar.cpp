/*
 * Builds and runs the main window's toolbar row, all as child windows of the parent: six
 * owner-drawn picture buttons, two owner-drawn picture labels, an editable block-size combo box
 * and a drop-down-list quality combo box. The constructor creates the controls at zero size, fills
 * both lists and enables only Open. layout() must then run for the window's resolution to make the
 * fonts and place every control. The parent hands WM_DRAWITEM items to draw(), which paints them
 * with those fonts through the toolbar art functions. The two boxes' texts are read and set
 * through the SettingsBoxes interface.
 */
#include "toolbar.h"

#include <algorithm>

#include "command_ids.h"
#include "pixora/settings_values.h"
#include "ui_text.h"

namespace pixora::win {

namespace {

constexpr int kButtonTop = 15;  // twips, under the separator lines
constexpr int kButtonSize = 900;
constexpr int kBoxTop = 600;
constexpr int kBoxWidth = 735;
constexpr int kBoxHeight = 300;
// Left edges of the two boxes; layout picks one by comparing the box handle.
constexpr int kBlockSizeBoxX = 2760;
constexpr int kQualityBoxX = 4380;

const wchar_t* const kBlockSizes[] = {L"2", L"4", L"8", L"16", L"24", L"32", L"64"};
constexpr int kDefaultBlockSizeIndex = 3;  // "16"
constexpr int kDefaultQualityIndex = 6;    // "7"

// Every control starts at (0, 0) with size 0 and stays invisible until layout() places it. The
// control id becomes the HMENU, so the id arrives in the parent's WM_COMMAND and WM_DRAWITEM
// messages.
HWND child(HWND parent, const wchar_t* cls, DWORD style, int id) {
    // Clipped against the picture area, which overlaps the buttons' bottom
    // row (the buttons reach one pixel below the 60-pixel toolbar strip).
    return ::CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

// The buffer has one extra character for the terminator. It is then cut to the count
// GetWindowTextW actually copied, so a failed read gives an empty string.
std::wstring windowText(HWND hwnd) {
    const int length = ::GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(hwnd, text.data(), length + 1)));
    return text;
}

// The dialog font of the system at the given resolution.
Font messageFont(const Dpi& dpi, int heightPixels96 = 0, int weight = 0) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW lf{};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        lf = metrics.lfMessageFont;
    else
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // The system reports its metrics at the primary screen's resolution.
    const Dpi system = Dpi::ofScreen();
    // A negative lfHeight asks for a character height. With no height given, the system font is
    // rescaled: an lfHeight of -12, with dpi.value() 144 and a system value of 96, becomes
    // MulDiv(-12, 144, 96) = -18.
    lf.lfHeight = heightPixels96 ? -dpi.pixels96(heightPixels96) : ::MulDiv(lf.lfHeight, dpi.value(), system.value());
    // A weight of 0 keeps the system font's own weight.
    if (weight) lf.lfWeight = weight;
    return Font(::CreateFontIndirectW(&lf));
}

}  // namespace

// Each entry holds the command id, symbol, left edge and width in twips, and a handle filled in
// below. The gaps between Save and Mosaic and between Mosaic and Save As hold the label and box of
// the block size and of the quality.
Toolbar::Toolbar(HWND parent)
    : parent_(parent),
      buttons_{{{kCmdOpen, ToolPicture::Open, 0, 900, nullptr},
                {kCmdRestore, ToolPicture::Restore, 900, 900, nullptr},
                {kCmdSave, ToolPicture::Save, 1800, 915, nullptr},
                {kCmdMosaic, ToolPicture::Mosaic, 3480, 900, nullptr},
                {kCmdSaveAs, ToolPicture::SaveAs, 5100, 900, nullptr},
                {kCmdSaveWithPassword, ToolPicture::SaveWithPassword, 6000, 900, nullptr}}} {
    for (Button& b : buttons_) b.hwnd = child(parent, L"BUTTON", BS_OWNERDRAW, b.id);
    blockSizeLabel_ = child(parent, L"STATIC", SS_OWNERDRAW, kIdBlockSizeLabel);
    qualityLabel_ = child(parent, L"STATIC", SS_OWNERDRAW, kIdQualityLabel);
    // CBS_DROPDOWN gives the box an edit line, so a size outside the list can be typed; the
    // quality box is a fixed list.
    blockSizeBox_ =
            child(parent, L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, kIdBlockSizeBox);
    qualityBox_ = child(parent, L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kIdQualityBox);

    for (const wchar_t* size : kBlockSizes)
        ::SendMessageW(blockSizeBox_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
    ::SendMessageW(blockSizeBox_, CB_SETCURSEL, kDefaultBlockSizeIndex, 0);
    // One entry per value from kMinQuality up, so an entry's index is its value minus kMinQuality,
    // which setQualityText relies on.
    for (int q = kMinQuality; q <= kMaxQuality; ++q)
        ::SendMessageW(qualityBox_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(q).c_str()));
    ::SendMessageW(qualityBox_, CB_SETCURSEL, kDefaultQualityIndex, 0);
    // The toolbar starts with every picture command off (the state table's
    // start row); the main window switches them from there.
    for (const Button& b : buttons_) ::EnableWindow(b.hwnd, b.id == kCmdOpen);
}

// Fonts are remade on every call, so a change of resolution also resizes the text.
void Toolbar::layout(const Dpi& dpi) {
    controlFont_ = messageFont(dpi);
    captionFont_ = messageFont(dpi, 12);
    labelFont_ = messageFont(dpi, 11, FW_BOLD);
    for (const Button& b : buttons_)
        ::SetWindowPos(b.hwnd, nullptr, dpi.twips(b.xTwips), dpi.twips(kButtonTop), dpi.twips(b.widthTwips),
                       dpi.twips(kButtonSize), SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(blockSizeLabel_, nullptr, dpi.twips(2820), dpi.twips(360), dpi.twips(555), dpi.twips(240),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(qualityLabel_, nullptr, dpi.twips(4500), dpi.twips(360), dpi.twips(390), dpi.twips(210),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // A combo box's height is its closed height plus its drop-down list.
    const int listHeight = dpi.pixels96(200);
    // The boxes only borrow controlFont_ through WM_SETFONT, so the member must outlive them.
    for (HWND box : {blockSizeBox_, qualityBox_}) {
        ::SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont_.get()), TRUE);
        const int x = box == blockSizeBox_ ? kBlockSizeBoxX : kQualityBoxX;
        ::SetWindowPos(box, nullptr, dpi.twips(x), dpi.twips(kBoxTop), dpi.twips(kBoxWidth),
                       dpi.twips(kBoxHeight) + listHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::InvalidateRect(parent_, nullptr, TRUE);
}

bool Toolbar::draw(const DRAWITEMSTRUCT& item) {
    if (item.hwndItem == blockSizeLabel_ || item.hwndItem == qualityLabel_) {
        drawPictureLabel(item.hDC, item.rcItem,
                         item.hwndItem == blockSizeLabel_ ? text::kBlockSizeLabel : text::kQualityLabel,
                         labelFont_.get());
        return true;
    }
    const auto found =
            std::find_if(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.hwnd == item.hwndItem; });
    // False lets the caller handle owner-drawn items that are not the toolbar's.
    if (found == buttons_.end()) return false;

    RECT r = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool enabled = (item.itemState & ODS_DISABLED) == 0;
    ::FillRect(item.hDC, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DrawEdge(item.hDC, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    // A pressed button shifts its picture one pixel down and right, inside the area left by the
    // sunken edge.
    if (pressed) ::OffsetRect(&r, 1, 1);
    drawToolPicture(item.hDC, r, found->picture, enabled, captionFont_.get());
    if (item.itemState & ODS_FOCUS) {
        // The focus rectangle is inset from the whole item, not from the area left inside the
        // edge.
        RECT focus = item.rcItem;
        ::InflateRect(&focus, -3, -3);
        ::DrawFocusRect(item.hDC, &focus);
    }
    return true;
}

HWND Toolbar::button(int id) const {
    for (const Button& b : buttons_)
        if (b.id == id) return b.hwnd;
    return nullptr;
}

// Any command without a case here leaves id at 0 and is passed to button() as it stands.
void Toolbar::enableCommand(Command command, bool enabled) {
    int id = 0;
    switch (command) {
        case Command::Restore: id = kCmdRestore; break;
        case Command::Save: id = kCmdSave; break;
        case Command::Mosaic: id = kCmdMosaic; break;
        case Command::SaveAs: id = kCmdSaveAs; break;
        case Command::SaveWithPassword: id = kCmdSaveWithPassword; break;
    }
    if (HWND b = button(id)) ::EnableWindow(b, enabled);
}

bool Toolbar::takeEditingKey(const MSG& msg) {
    // GetKeyState sets the high bit, so the result is negative, while Ctrl is down.
    if (msg.message != WM_KEYDOWN || ::GetKeyState(VK_CONTROL) >= 0) return false;
    // Virtual-key codes of letters equal their upper-case character codes.
    if (msg.wParam != 'A' && msg.wParam != 'C' && msg.wParam != 'X') return false;
    // The block-size box types into its own edit line, a child of the box.
    const bool inBlockSize = msg.hwnd == blockSizeBox_ || ::GetParent(msg.hwnd) == blockSizeBox_;
    if (!inBlockSize && msg.hwnd != qualityBox_) return false;
    // An end position of -1 selects the whole text of the edit line.
    if (msg.wParam == 'A' && inBlockSize) ::SendMessageW(blockSizeBox_, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    // For the quality list nothing else is done; keeping the key away from the menu shortcuts is
    // enough.
    return true;
}

std::wstring Toolbar::blockSizeText() const { return windowText(blockSizeBox_); }

void Toolbar::setBlockSizeText(const std::wstring& text) { ::SetWindowTextW(blockSizeBox_, text.c_str()); }

std::wstring Toolbar::qualityText() const { return windowText(qualityBox_); }

void Toolbar::setQualityText(const std::wstring& text) {
    // The list holds "1" to "10". A text that spells no entry but whose value
    // lies within 1 to 10 (say "07" or "7.5") selects the entry of its
    // rounded value, so that the box always shows the quality in use.
    LRESULT index = ::SendMessageW(qualityBox_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(text.c_str()));
    // With a start of -1, CB_FINDSTRINGEXACT searches the whole list from the top.
    if (index == CB_ERR) {
        const int value = roundHalfEven(leadingNumber(text));
        // An out-of-range value leaves the current selection unchanged.
        if (value < kMinQuality || value > kMaxQuality) return;
        index = value - kMinQuality;
    }
    ::SendMessageW(qualityBox_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

}  // namespace pixora::win
