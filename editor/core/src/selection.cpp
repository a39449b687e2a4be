#include "pixora/selection.h"

#include <algorithm>

#include "pixora/settings_values.h"

namespace pixora {

namespace {

// The selection only grows to the right and downwards from the pressed point.
int extent(double pointer, int origin) { return std::max(roundHalfEven(pointer - origin), 0); }

// At release, a pointer beyond the far edge ends the selection exactly at
// that edge.
int extentAtRelease(double pointer, int origin, int viewSize) {
    if (pointer <= viewSize) return extent(pointer, origin);
    return std::max(roundHalfEven(static_cast<double>(viewSize) - origin), 0);
}

}  // namespace

SelectionChange pressMouse(Selection& s, double x, double y, bool locked) {
    if (locked) return {};
    s.dragging = true;
    s.selX = roundHalfEven(x);
    s.selY = roundHalfEven(y);
    return SelectionChange{true, Rect{s.selX, s.selY, 1, 1}, false};
}

SelectionChange moveMouse(Selection& s, double x, double y, bool locked) {
    if (locked || !s.dragging) return {};
    s.selW = extent(x, s.selX);
    s.selH = extent(y, s.selY);
    return SelectionChange{true, s.rect(), false};
}

SelectionChange releaseMouse(Selection& s, double x, double y, int viewWidth, int viewHeight, bool locked) {
    if (locked || !s.dragging) return {};
    s.selW = extentAtRelease(x, s.selX, viewWidth);
    s.selH = extentAtRelease(y, s.selY, viewHeight);
    s.dragging = false;
    return SelectionChange{true, s.rect(), true};
}

}  // namespace pixora
