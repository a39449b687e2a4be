// Drives the real pixora.exe through Open with JPEG files made on the host by
// cjpeg and ImageMagick (make_open_test_jpegs.py): every kind of JPEG shows
// the pixels djpeg decodes, every EXIF orientation opens and saves upright,
// an area covered in a turned photo comes back where it was, and damaged and
// oversized files give their messages and leave the picture as it was.
#include <gtest/gtest.h>

#include <algorithm>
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

std::wstring inputFile(const std::wstring& name) { return std::wstring(PIXORA_OPEN_TEST_JPEGS) + L"\\" + name; }

bool exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool carriesExif(const Bytes& file) {
    static const std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    return std::search(file.begin(), file.end(), std::begin(kExif), std::end(kExif)) != file.end();
}

class PixoraOpen : public ::testing::Test {
protected:
    void SetUp() override {
        upright = readPpm(inputFile(L"upright.ppm"));
        ASSERT_GT(upright.width, 0) << "the test JPEGs were not made";
    }

    void command(WORD key) {
        app.focusMainWindow();
        pressKeys({VK_CONTROL, key});
    }

    static std::wstring freshPath(const std::wstring& name) {
        const std::wstring path = temporaryPath(name);
        ::DeleteFileW(path.c_str());
        return path;
    }

    void saveAs(const std::wstring& path) {
        command('A');
        app.answerFileDialog(L"保存文件", path);
        ASSERT_TRUE(waitUntil([&] { return exists(path); }));
    }

    void expectMessage(const wchar_t* title, const wchar_t* text) {
        HWND box = app.waitForDialog(title);
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_EQ(Pixora::messageText(box), text);
        Pixora::clickButton(box, IDOK);
        EXPECT_TRUE(waitUntil([&] { return !::IsWindow(box); }));
    }

    static void keepForDecodeCheck(const std::wstring& name, const std::wstring& file, const TestPicture& shows) {
        const std::wstring base = std::wstring(PIXORA_UPRIGHT_CHECK_DIR) + L"\\" + name;
        ASSERT_TRUE(::CopyFileW(file.c_str(), (base + L".jpg").c_str(), FALSE));
        writePpm(base + L".expected.ppm", shows);
    }

    TestPicture upright;
    Pixora app;
};

TEST_F(PixoraOpen, EveryKindOfJpegShowsThePixelsDjpegDecodes) {
    for (const wchar_t* kind : {L"baseline", L"progressive", L"greyscale", L"cmyk"}) {
        SCOPED_TRACE(std::string(kind, kind + wcslen(kind)));
        const TestPicture expected = readPpm(inputFile(std::wstring(kind) + L".djpeg.ppm"));
        ASSERT_EQ(expected.width, upright.width);
        app.openThroughDialog(inputFile(std::wstring(kind) + L".jpg"));
        // The same library decodes both: at most a rounding apart.
        EXPECT_LE(waitForExactView(app, expected, 1), 1);
        EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);
    }
}

TEST_F(PixoraOpen, EveryExifOrientationOpensUprightAndIsSavedUpright) {
    // What the host's djpeg must find in the saved files, after this program.
    const std::wstring checkDir = PIXORA_UPRIGHT_CHECK_DIR;
    ::CreateDirectoryW(checkDir.c_str(), nullptr);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        const std::wstring name = L"orient-" + std::to_wstring(orientation);
        app.openThroughDialog(inputFile(name + L".jpg"));
        expectViewLike(app, upright);
        // Nothing of the wrong shape lies beyond: one more column and row
        // show the white of the picture area, not picture.
        const ScreenPixels around = app.viewPixels(upright.width + 1, upright.height + 1);
        EXPECT_EQ(around.at(upright.width, upright.height / 2), 0xFFFFFFu);
        EXPECT_EQ(around.at(upright.width / 2, upright.height), 0xFFFFFFu);

        const std::wstring saved = freshPath(L"upright-" + name + L".jpg");
        saveAs(saved);
        const Bytes file = savedFileBytes(saved);
        EXPECT_EQ(format::InspectFile(file).verdict, format::OpenVerdict::Plain);
        // Written fresh from the screen: no orientation that would turn it again.
        EXPECT_FALSE(carriesExif(file));
        keepForDecodeCheck(name, saved, upright);
        ::DeleteFileW(saved.c_str());
    }
}

TEST_F(PixoraOpen, AnAreaCoveredInATurnedPhotoComesBackWhereItWasShown) {
    app.openThroughDialog(inputFile(L"orient-6.jpg"));
    expectViewLike(app, upright);
    // A band in the upright picture that the stored (turned) one has elsewhere.
    const int x = 30, y = 6, w = 36, h = 34;
    app.dragInView(POINT{x, y}, POINT{x + w, y + h});
    ASSERT_TRUE(waitUntil([&] { return ::IsWindowEnabled(app.control(kCmdMosaic)) != FALSE; }));
    Pixora::clickButton(app.mainWindow(), kCmdMosaic);
    ASSERT_TRUE(commandStatesBecome(app, "11111")) << commandStates(app);
    const TestPicture covered = referenceMosaic(upright, x, y, w, h, 16);
    expectViewLike(app, covered);

    const std::wstring saved = freshPath(L"turned-covered.jpg");
    saveAs(saved);
    const Bytes file = savedFileBytes(saved);
    const format::FileInspection inspected = format::InspectFile(file);
    ASSERT_EQ(inspected.verdict, format::OpenVerdict::OpenArea);
    EXPECT_EQ(inspected.trailer.area, (format::AreaRect{x, y, w, h}));
    EXPECT_FALSE(carriesExif(file));

    app.openThroughDialog(saved);
    ASSERT_TRUE(commandStatesBecome(app, "10000")) << commandStates(app);
    expectViewLike(app, covered);
    command('U');
    expectViewLike(app, upright);
    ::DeleteFileW(saved.c_str());
}

TEST_F(PixoraOpen, DamagedAndOversizedFilesGiveTheirMessagesAndLeaveThePicture) {
    const TestPicture baseline = readPpm(inputFile(L"baseline.djpeg.ppm"));
    app.openThroughDialog(inputFile(L"baseline.jpg"));
    ASSERT_LE(waitForExactView(app, baseline, 1), 1);

    app.openThroughDialog(inputFile(L"truncated-header.jpg"));
    expectMessage(L"Pixora", L"画像ファイルが読み込めません");
    EXPECT_LE(waitForExactView(app, baseline, 1), 1);
    EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);

    // 65000 x 65000 pixels are 16 GB: refused from the declaration alone.
    app.openThroughDialog(inputFile(L"oversized.jpg"));
    expectMessage(L"Pixora", L"图片太大，内存不足，无法打开。");
    EXPECT_TRUE(app.isRunning());
    EXPECT_LE(waitForExactView(app, baseline, 1), 1);
    EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);

    // Cut inside its scan: libjpeg fills in the rest, and Pixora shows what
    // djpeg recovers too, without a message.
    app.openThroughDialog(inputFile(L"truncated-data.jpg"));
    const TestPicture recovered = readPpm(inputFile(L"truncated-data.djpeg.ppm"));
    EXPECT_LE(waitForExactView(app, recovered, 1), 1);
    EXPECT_GT(largestDifference(recovered, baseline), 16);
    EXPECT_TRUE(app.windowsOfClass(L"#32770").empty());
    EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);
}

}  // namespace
}  // namespace pixora::gui
