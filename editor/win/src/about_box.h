#pragma once
// frmAbout: the program's picture, title and version, and a link to the home
// page. It does not block the main window and is closed with its close box.
#include <memory>

#include "dpi.h"
#include "link_label.h"
#include "win_handles.h"
#include "window.h"

namespace pixora::win {

class AboutBox : public Window {
public:
    explicit AboutBox(HWND owner);
    void bringToFront();

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void createControls();
    void paint();
    RECT twipsRect(int x, int y, int w, int h) const;

    Dpi dpi_;
    Font font_;
    Font titleFont_;
    Icon picture_;
    std::unique_ptr<LinkLabel> link_;
};

// "1.2.0": the program's version as the about box shows it.
std::wstring programVersion();

}  // namespace pixora::win
