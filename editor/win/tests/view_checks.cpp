/*
 * Test helpers that poll the running program until its view, or a file it saved, matches what a
 * test expects. Each helper hands waitUntil a lambda that stores the last measured value outside
 * the lambda. After the wait ends, the caller can still report that final difference or read
 * result, whether or not the condition was met.
 */
#include "view_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "command_ids.h"
#include "safe_save_win.h"

namespace pixora::gui {

using namespace pixora::win;

TestPicture shownPicture(const ScreenPixels& shown) { return TestPicture{shown.width, shown.height, shown.pixels}; }

int waitForExactView(const Pixora& app, const TestPicture& expected, int tolerance) {
    // 1000 is also the value largestDifference gives for a size mismatch, far above any tolerance
    // a test passes.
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

std::vector<std::uint8_t> savedFileBytes(const std::wstring& path) {
    std::optional<std::vector<std::uint8_t>> bytes;
    DWORD error = 0;
    int refused = 0;
    waitUntil([&] {
        bytes = format::ReadWholeFile(path);
        if (!bytes) {
            // The error is taken at once, before any later call can overwrite the thread's last
            // error.
            error = ::GetLastError();
            ++refused;
        }
        return bytes.has_value();
    });
    if (refused > 0 && bytes) std::printf("note: the saved file was readable after %d refusal(s), the last with error %lu\n", refused, error);
    if (!bytes) ADD_FAILURE() << "the saved file cannot be read, error " << error;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

}  // namespace pixora::gui
