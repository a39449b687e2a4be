#pragma once
// mdiChild: the borderless white document window inside the picture area. It
// holds the picture view and is made exactly as large as the picture, so that
// the picture area scrolls over it.
#include <memory>

#include "picture_view.h"

namespace pixora::win {

class DocumentWindow : public Window {
public:
    DocumentWindow(HWND parent, int width, int height, Document& document, PictureAreaEvents& events);

    PictureView& view() { return *view_; }
    SIZE size() const;
    // Places the window at (x, y) of the picture area (negative when the
    // area is scrolled).
    void moveTo(int x, int y);
    void resize(int width, int height);

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    PictureAreaEvents& events_;
    std::unique_ptr<PictureView> view_;
};

}  // namespace pixora::win
