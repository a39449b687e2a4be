#pragma once
// The rubber-band selection of the picture view: what a press, a move and a
// release of the mouse do to the selected rectangle.
#include "pixora/geometry.h"

namespace pixora {

struct Selection {
    int selX = 0;
    int selY = 0;
    int selW = 0;
    int selH = 0;
    bool dragging = false;

    Rect rect() const { return Rect{selX, selY, selW, selH}; }
    bool isAllZero() const { return selX == 0 && selY == 0 && selW == 0 && selH == 0; }
};

// Where the rubber band is drawn after a mouse event, and whether the event
// finished a selection (which makes the Mosaic command available).
struct SelectionChange {
    bool handled = false;   // false: the event was ignored (locked, or no drag)
    Rect band;              // the rubber band's place and size
    bool finished = false;  // a drag ended with this event
};

// Pointer positions are view pixels; the picture view may report positions
// beyond its edges while a drag is under way (the mouse is captured).
// `locked` is true while a password-locked file is open: the view then
// ignores the mouse.
SelectionChange pressMouse(Selection& s, double x, double y, bool locked);
SelectionChange moveMouse(Selection& s, double x, double y, bool locked);
SelectionChange releaseMouse(Selection& s, double x, double y, int viewWidth, int viewHeight, bool locked);

}  // namespace pixora
