#pragma once
// Checks of what the running Pixora shows, shared by the test programs that
// open pictures of every kind: the view compared with an expected picture,
// exactly or within JPEG loss.
#include <string>

#include "automation.h"
#include "test_pictures.h"

namespace pixora::gui {

// The largest mean difference of a 16 x 16 tile that still counts as "the same" through JPEG.
constexpr double kJpegLoss = 8.0;

TestPicture shownPicture(const ScreenPixels& shown);

// Waits until the view shows exactly `expected` (within `tolerance` per
// channel); returns the largest difference seen last.
int waitForExactView(const Pixora& app, const TestPicture& expected, int tolerance);

// Waits until the view shows `expected` within JPEG loss, and fails the test otherwise.
void expectViewLike(const Pixora& app, const TestPicture& expected);

}  // namespace pixora::gui
