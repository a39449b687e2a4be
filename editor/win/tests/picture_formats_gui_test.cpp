// Drives the real pixora.exe with the picture kinds the system's imaging
// codecs read (PNG with and without transparency, GIF, TIFF; files made on
// the host by ImageMagick, make_open_test_pictures.py): each shows its exact
// pixels over white, through Open and dropped alike, and is covered, saved
// and restored like any picture; a file nothing reads gives the message for
// an unreadable picture.
#include <gtest/gtest.h>

#include <string>

#include "automation.h"
#include "command_ids.h"
#include "safe_save_win.h"
#include "stored_area_file.h"
#include "test_pictures.h"
#include "view_checks.h"

namespace pixora::gui {
namespace {

using namespace pixora::win;
using Bytes = std::vector<std::uint8_t>;

std::wstring inputFile(const std::wstring& name) { return std::wstring(PIXORA_OPEN_TEST_PICTURES) + L"\\" + name; }

std::string narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

const wchar_t* const kEveryKind[] = {L"opaque.png", L"transparent.png", L"palette.gif", L"opaque.tif", L"turned.tif"};

class PixoraPictureKinds : public ::testing::Test {
protected:
    void command(WORD key) {
        app.focusMainWindow();
        pressKeys({VK_CONTROL, key});
    }

    static TestPicture expectedFor(const std::wstring& name) {
        TestPicture expected = readPpm(inputFile(name + L".expected.ppm"));
        EXPECT_GT(expected.width, 0) << "the test pictures were not made";
        return expected;
    }

    void expectUnreadableMessage() {
        HWND box = app.waitForDialog(L"Pixora");
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_EQ(Pixora::messageText(box), L"画像ファイルが読み込めません");
        Pixora::clickButton(box, IDOK);
        EXPECT_TRUE(waitUntil([&] { return !::IsWindow(box); }));
    }

    Pixora app;
};

TEST_F(PixoraPictureKinds, EveryKindShowsItsExactPixelsOverWhiteThroughOpen) {
    for (const wchar_t* name : kEveryKind) {
        SCOPED_TRACE(narrow(name));
        const TestPicture expected = expectedFor(name);
        app.openThroughDialog(inputFile(name));
        EXPECT_LE(waitForExactView(app, expected, 1), 1);
        // Nothing lies beyond the picture: one more column and row show the
        // white of the picture area (a turned TIFF not shown stored).
        const ScreenPixels around = app.viewPixels(expected.width + 1, expected.height + 1);
        EXPECT_EQ(around.at(expected.width, expected.height / 2), 0xFFFFFFu);
        EXPECT_EQ(around.at(expected.width / 2, expected.height), 0xFFFFFFu);
        EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);
    }
}

TEST_F(PixoraPictureKinds, DroppedFilesShowWhatOpenShows) {
    // Dropped in an order in which every file replaces a different kind.
    for (const wchar_t* name : {L"palette.gif", L"transparent.png", L"turned.tif", L"opaque.png"}) {
        SCOPED_TRACE(narrow(name));
        const TestPicture expected = expectedFor(name);
        app.dropFile(inputFile(name));
        EXPECT_LE(waitForExactView(app, expected, 1), 1);
        EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);
    }
}

TEST_F(PixoraPictureKinds, AFileNothingReadsGivesTheUnreadableMessageAndLeavesThePicture) {
    const TestPicture shown = expectedFor(L"transparent.png");
    app.openThroughDialog(inputFile(L"transparent.png"));
    ASSERT_LE(waitForExactView(app, shown, 1), 1);

    app.openThroughDialog(inputFile(L"picture.pcx"));
    expectUnreadableMessage();
    EXPECT_LE(waitForExactView(app, shown, 1), 1);
    EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);

    app.dropFile(inputFile(L"picture.pcx"));
    expectUnreadableMessage();
    EXPECT_LE(waitForExactView(app, shown, 1), 1);
    EXPECT_TRUE(app.isRunning());
}

TEST_F(PixoraPictureKinds, APictureOfEachKindIsCoveredSavedAndRestored) {
    const int x = 20, y = 6, w = 40, h = 36;  // across the opaque, ramped and transparent parts
    for (const wchar_t* name : {L"transparent.png", L"palette.gif", L"opaque.tif"}) {
        SCOPED_TRACE(narrow(name));
        const TestPicture original = expectedFor(name);
        app.openThroughDialog(inputFile(name));
        ASSERT_LE(waitForExactView(app, original, 1), 1);
        app.dragInView(POINT{x, y}, POINT{x + w, y + h});
        ASSERT_TRUE(waitUntil([&] { return ::IsWindowEnabled(app.control(kCmdMosaic)) != FALSE; }));
        Pixora::clickButton(app.mainWindow(), kCmdMosaic);
        ASSERT_TRUE(commandStatesBecome(app, "11111")) << commandStates(app);
        // Saved as a JPEG, since a file with a stored area must be one.
        const std::wstring saved = temporaryPath(std::wstring(L"covered-") + name + L".jpg");
        ::DeleteFileW(saved.c_str());
        command('A');
        app.answerFileDialog(L"保存文件", saved);
        ASSERT_TRUE(waitUntil([&] { return ::GetFileAttributesW(saved.c_str()) != INVALID_FILE_ATTRIBUTES; }));
        const Bytes file = savedFileBytes(saved);
        const format::FileInspection inspected = format::InspectFile(file);
        ASSERT_EQ(inspected.verdict, format::OpenVerdict::OpenArea);
        // The drag through the input queue may end a pixel short under load;
        // the file says which area was covered.
        const format::AreaRect area = inspected.trailer.area;
        EXPECT_EQ(area.x, x);
        EXPECT_EQ(area.y, y);
        EXPECT_NEAR(area.width, w, 1);
        EXPECT_NEAR(area.height, h, 1);
        const TestPicture covered = referenceMosaic(original, area.x, area.y, area.width, area.height, 16);
        EXPECT_LE(waitForExactView(app, covered, 1), 1);

        app.openThroughDialog(saved);
        ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
        expectViewLike(app, covered);
        command('U');
        expectViewLike(app, original);
        ::DeleteFileW(saved.c_str());
    }
}

}  // namespace
}  // namespace pixora::gui
