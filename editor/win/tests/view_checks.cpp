#include "view_checks.h"

#include <gtest/gtest.h>

#include "command_ids.h"

namespace pixora::gui {

using namespace pixora::win;

TestPicture shownPicture(const ScreenPixels& shown) { return TestPicture{shown.width, shown.height, shown.pixels}; }

int waitForExactView(const Pixora& app, const TestPicture& expected, int tolerance) {
    int largest = 1000;
    waitUntil([&] {
        largest = largestDifference(shownPicture(app.viewPixels(expected.width, expected.height)), expected);
        return largest <= tolerance;
    });
    return largest;
}

void expectViewLike(const Pixora& app, const TestPicture& expected) {
    double worst = 0;
    waitUntil([&] {
        worst = worstTileDifference(shownPicture(app.viewPixels(expected.width, expected.height)), expected, 0, 0,
                                    expected.width, expected.height);
        return worst <= kJpegLoss;
    });
    EXPECT_LE(worst, kJpegLoss);
}

}  // namespace pixora::gui
