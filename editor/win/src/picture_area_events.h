#pragma once
// What the windows of the picture area (the scrolling container, the document
// window and the picture view) report to the main window.
#include <windows.h>
#include <shellapi.h>

namespace pixora::win {

class PictureAreaEvents {
public:
    virtual ~PictureAreaEvents() = default;
    // Files were dropped on any window of the picture area.
    virtual void filesDropped(HDROP drop) = 0;
    // A selection drag has ended with the release of the mouse.
    virtual void selectionFinished() = 0;
    // The picture area was clicked: the keyboard goes back to the main window
    // so that its shortcuts keep working.
    virtual void pictureAreaActivated() = 0;
};

// Hands a WM_DROPFILES to `events` and releases the drop data in any case.
void forwardDrop(PictureAreaEvents& events, WPARAM wp);

// The input every window of the picture area treats alike: dropped files and
// a click that gives the keyboard back. True when `msg` was one of them.
bool forwardCommonAreaInput(PictureAreaEvents& events, UINT msg, WPARAM wp);

}  // namespace pixora::win
