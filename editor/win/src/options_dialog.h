#pragma once
// frmOptions: edits the block size and the JPEG quality of the toolbar's boxes
// without blocking the main window. OK applies both and closes, Apply applies
// what is valid and stays open, Cancel (or Esc) closes.
#include "dpi.h"
#include "settings_boxes.h"
#include "win_handles.h"
#include "window.h"

namespace pixora::win {

class OptionsDialog : public Window {
public:
    OptionsDialog(HWND owner, SettingsBoxes& boxes);
    void bringToFront();

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void createControls();
    void ok();
    void apply();
    bool takeBlockSize();
    bool takeQuality();
    void complain(const wchar_t* message);
    std::wstring textOf(int id) const;

    SettingsBoxes& boxes_;
    Dpi dpi_;
    Font font_;
    HWND lastFocus_ = nullptr;
};

}  // namespace pixora::win
