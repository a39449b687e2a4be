#pragma once
// Picture1: shows the document's persistent image, lets the user drag the
// selection rectangle over it and draws that rectangle as a rubber band: a
// dotted XOR frame over the picture that is not part of the image.
#include "document.h"
#include "picture_area_events.h"
#include "window.h"

namespace pixora::win {

class PictureView : public Window {
public:
    PictureView(HWND parent, Document& document, PictureAreaEvents& events);

    // Moves the view to (0, 0) with exactly the size of the document's image.
    void fitToPicture();
    // Repaints the view from the persistent image.
    void refresh();

    void showBand(const Rect& band);
    void hideBand();
    bool isBandVisible() const { return bandVisible_; }
    Rect band() const { return band_; }

protected:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void paint();
    void press(LPARAM lp);
    void move(LPARAM lp);
    void release(LPARAM lp);
    void applyBand(bool handled, const Rect& band);
    void invalidateFrame(const Rect& r);

    Document& document_;
    PictureAreaEvents& events_;
    Rect band_;
    bool bandVisible_ = false;
    POINT lastPointer_{};
};

}  // namespace pixora::win
