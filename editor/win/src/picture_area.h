#pragma once
// mdiMain: the white area under the toolbar that holds the document window
// and scrolls when the document is larger than the area. It has no caption,
// no frame and no window menu: it is part of the main window.
#include <memory>

#include "document_window.h"

namespace pixora::win {

class PictureArea : public Window {
public:
    PictureArea(HWND parent, const RECT& place, Document& document, PictureAreaEvents& events);

    DocumentWindow& documentWindow() { return *document_; }
    PictureView& view() { return document_->view(); }

    void moveTo(int x, int y, int w, int h);
    // FitChildToPicture: the document window takes the picture's size at
    // (0, 0) and the scroll bars follow.
    void fitDocumentToPicture();
    // Scrolls by wheel notches (from the main window, which has the focus).
    void scrollByWheel(int delta);

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void updateScrollBars();
    void scroll(int bar, int request);
    void scrollTo(int x, int y);

    PictureAreaEvents& events_;
    std::unique_ptr<DocumentWindow> document_;
    POINT offset_{};  // how far the document is scrolled
    bool updatingBars_ = false;
};

}  // namespace pixora::win
