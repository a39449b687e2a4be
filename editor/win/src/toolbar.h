#pragma once
// The toolbar row of the main window: six picture buttons, the block-size box
// (Combo1, editable) and the quality box (Combo2, a list), with their picture
// labels. Positions are given in twips and placed at the window's resolution.
#include <windows.h>

#include <array>

#include "dpi.h"
#include "pixora/command_states.h"
#include "settings_boxes.h"
#include "toolbar_art.h"
#include "win_handles.h"

namespace pixora::win {

class Toolbar : public SettingsBoxes {
public:
    explicit Toolbar(HWND parent);

    // Places every control for `dpi` and makes the fonts of that size.
    void layout(const Dpi& dpi);
    // Draws an owner-drawn button or picture label; false when `item` is not
    // one of the toolbar's.
    bool draw(const DRAWITEMSTRUCT& item);
    void enableCommand(Command command, bool enabled);
    // While the keyboard is in the block-size or quality box, Ctrl+A, Ctrl+C
    // and Ctrl+X belong to the box's text, not to the menu shortcuts. True
    // when `msg` is such a key; Ctrl+A is then carried out here (the edit
    // line selects all), Ctrl+C and Ctrl+X by the edit line itself.
    bool takeEditingKey(const MSG& msg);

    std::wstring blockSizeText() const override;
    void setBlockSizeText(const std::wstring& text) override;
    std::wstring qualityText() const override;
    void setQualityText(const std::wstring& text) override;

private:
    struct Button {
        int id;
        ToolPicture picture;
        int xTwips;
        int widthTwips;
        HWND hwnd;
    };
    HWND button(int id) const;

    HWND parent_;
    std::array<Button, 6> buttons_;
    HWND blockSizeBox_ = nullptr;
    HWND qualityBox_ = nullptr;
    HWND blockSizeLabel_ = nullptr;
    HWND qualityLabel_ = nullptr;
    Font controlFont_;
    Font captionFont_;
    Font labelFont_;
};

}  // namespace pixora::win
