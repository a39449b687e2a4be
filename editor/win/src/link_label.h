#pragma once
// An underlined text that acts as a link: blue while the mouse is over it,
// black otherwise, and a click runs the given action.
#include <functional>
#include <string>

#include "win_handles.h"
#include "window.h"

namespace pixora::win {

class LinkLabel : public Window {
public:
    LinkLabel(HWND parent, int id, const RECT& place, std::wstring text, HFONT font, std::function<void()> onClick);
    void setHot(bool hot);
    bool isHot() const { return hot_; }

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void paint();

    std::wstring text_;
    Font font_;
    std::function<void()> onClick_;
    bool hot_ = false;
};

}  // namespace pixora::win
