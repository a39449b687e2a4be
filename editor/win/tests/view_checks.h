#pragma once
// Checks of what the running Pixora shows, shared by the test programs that
// open pictures of every kind: the view compared with an expected picture,
// exactly or within JPEG loss.
#include <cstdint>
#include <string>
#include <vector>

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

// The bytes of a file Pixora has just saved. Its name appears a moment
// before the program has let go of it (the move that publishes it still
// holds it, for deletion), and a reader that does not share deletion is
// refused until then: the read is tried again until it succeeds, and fails
// the test with the system's error when it never does.
std::vector<std::uint8_t> savedFileBytes(const std::wstring& path);

}  // namespace pixora::gui
