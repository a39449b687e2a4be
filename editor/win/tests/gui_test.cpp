// Drives the real pixora.exe from outside, as a user would: start state,
// opening a picture through the Open dialog, dragging a selection, Mosaic and
// Restore checked on the pixels the program shows, the messages for refused
// values, the options dialog's flows and the about box.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "automation.h"
#include "command_ids.h"
#include "test_pictures.h"

namespace pixora::gui {
namespace {

using namespace pixora::win;

struct Band {
    int x, y, w, h;
    bool onFrame(int px, int py) const {
        const bool inX = px >= x && px <= x + std::max(w, 1) - 1;
        const bool inY = py >= y && py <= y + std::max(h, 1) - 1;
        return (inY && (px == x || px == x + std::max(w, 1) - 1)) || (inX && (py == y || py == y + std::max(h, 1) - 1));
    }
};

// Pixels of the screen that differ from `expected`, leaving out the frame of
// the rubber band (drawn over the picture, not part of it).
std::string differences(const ScreenPixels& shown, const TestPicture& expected, const Band* band = nullptr) {
    if (shown.width != expected.width || shown.height != expected.height) return "size differs";
    int count = 0;
    std::ostringstream first;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            if (band && band->onFrame(x, y)) continue;
            if (shown.at(x, y) != expected.at(x, y)) {
                if (count++ == 0)
                    first << "first at " << x << "," << y << ": shown " << std::hex << shown.at(x, y) << " expected "
                          << expected.at(x, y) << std::dec;
            }
        }
    }
    if (count == 0) return "";
    std::ostringstream out;
    out << count << " pixels differ, " << first.str();
    return out.str();
}

bool enabled(const Pixora& app, int id) { return ::IsWindowEnabled(app.control(id)) != FALSE; }

class PixoraGui : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        picture = new TestPicture(patternPicture(161, 121, 5));
        picturePath = new std::wstring(temporaryPath(L"马赛克测试_テスト.bmp"));
        writeBmp(*picturePath, *picture);
    }
    static void TearDownTestSuite() {
        ::DeleteFileW(picturePath->c_str());
        delete picture;
        delete picturePath;
    }

    void openTestPicture() {
        app.openThroughDialog(*picturePath);
        ASSERT_TRUE(waitUntil([&] {
            return differences(app.viewPixels(picture->width, picture->height), *picture).empty();
        })) << differences(app.viewPixels(picture->width, picture->height), *picture);
    }

    // Waits for the view to show `expected` (apart from the band's frame).
    void expectView(const TestPicture& expected, const Band* band) {
        std::string diff;
        waitUntil([&] {
            diff = differences(app.viewPixels(expected.width, expected.height), expected, band);
            return diff.empty();
        });
        EXPECT_EQ(diff, "");
    }

    HWND expectMessage(const wchar_t* title, const wchar_t* text) {
        HWND box = app.waitForDialog(title);
        EXPECT_NE(box, nullptr) << "no message box";
        if (box) {
            EXPECT_EQ(Pixora::messageText(box), text);
        }
        return box;
    }

    void dismiss(HWND box) {
        if (!box) return;
        Pixora::clickButton(box, IDOK);
        EXPECT_TRUE(waitUntil([&] { return !::IsWindow(box); }));
    }

    static TestPicture* picture;
    static std::wstring* picturePath;
    Pixora app;
};

TestPicture* PixoraGui::picture = nullptr;
std::wstring* PixoraGui::picturePath = nullptr;

TEST_F(PixoraGui, StartsWithOnlyOpenAvailableAndTheDefaultSettings) {
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora");
    EXPECT_TRUE(enabled(app, kCmdOpen));
    EXPECT_TRUE(commandStatesBecome(app, "00000")) << commandStates(app);
    EXPECT_EQ(textOf(app.control(kIdBlockSizeBox)), L"16");
    EXPECT_EQ(textOf(app.control(kIdQualityBox)), L"7");

    // The picture area lies under the toolbar and spans the window, also
    // after a resize.
    RECT client{}, area{};
    ::SetWindowPos(app.mainWindow(), nullptr, 0, 0, 700, 520, SWP_NOMOVE | SWP_NOZORDER);
    waitUntil([&] {
        ::GetClientRect(app.mainWindow(), &client);
        ::GetWindowRect(app.pictureArea(), &area);
        return area.right - area.left == client.right;
    });
    POINT topLeft{area.left, area.top};
    ::ScreenToClient(app.mainWindow(), &topLeft);
    EXPECT_EQ(topLeft.x, 0);
    EXPECT_EQ(topLeft.y, 60);
    EXPECT_EQ(area.right - area.left, client.right);
    EXPECT_EQ(area.bottom - area.top, client.bottom - 60);
    // The picture area is part of the main window: no caption, no frame, no
    // window menu.
    const LONG style = ::GetWindowLongW(app.pictureArea(), GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), 0);
    EXPECT_TRUE(style & WS_CHILD);
}

TEST_F(PixoraGui, ALargePictureScrolls) {
    const TestPicture large = patternPicture(900, 700, 2);
    const std::wstring path = temporaryPath(L"large.bmp");
    writeBmp(path, large);
    app.openThroughDialog(path);
    ::DeleteFileW(path.c_str());
    HWND area = app.pictureArea();
    ASSERT_TRUE(waitUntil([&] {
        const LONG style = ::GetWindowLongW(area, GWL_STYLE);
        return (style & WS_HSCROLL) && (style & WS_VSCROLL);
    }));
    RECT areaRect{}, client{};
    ::GetWindowRect(area, &areaRect);
    ::GetClientRect(area, &client);
    EXPECT_EQ(clientToScreen(app.pictureView(), 0, 0).y, areaRect.top);
    // A click on the vertical bar below its thumb scrolls down by a page.
    click(POINT{areaRect.left + client.right + 4, areaRect.top + client.bottom - 30});
    EXPECT_TRUE(waitUntil([&] { return clientToScreen(app.pictureView(), 0, 0).y < areaRect.top; }));
    // The view shows the picture's rows further down at the area's top.
    const int offset = areaRect.top - clientToScreen(app.pictureView(), 0, 0).y;
    // The view moves before it repaints: wait for the new rows to be drawn.
    const RECT topRow{areaRect.left, areaRect.top, areaRect.left + 50, areaRect.top + 1};
    const auto showsRowsAtOffset = [&] {
        const ScreenPixels shown = readScreen(topRow);
        for (int x = 0; x < 50; ++x)
            if (shown.at(x, 0) != large.at(x, offset)) return false;
        return true;
    };
    waitUntil(showsRowsAtOffset);
    const ScreenPixels shown = readScreen(topRow);
    for (int x = 0; x < 50; ++x) EXPECT_EQ(shown.at(x, 0), large.at(x, offset)) << x;
}

TEST_F(PixoraGui, OpenSelectMosaicAndRestoreShowTheExactPixels) {
    openTestPicture();
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + *picturePath);
    EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);

    const Band first{20, 15, 97, 61};
    app.dragInView(POINT{first.x, first.y}, POINT{first.x + first.w, first.y + first.h});
    EXPECT_TRUE(waitUntil([&] { return enabled(app, kCmdMosaic); }));
    EXPECT_TRUE(commandStatesBecome(app, "00111")) << commandStates(app);

    Pixora::clickButton(app.mainWindow(), kCmdMosaic);
    expectView(referenceMosaic(*picture, first.x, first.y, first.w, first.h, 16), &first);
    EXPECT_TRUE(commandStatesBecome(app, "11111")) << commandStates(app);

    // A second rectangle, released beyond the right and bottom edges: the
    // first area comes back, the second ends exactly at the picture's edges.
    const Band second{100, 70, 61, 51};
    app.dragInView(POINT{second.x, second.y}, POINT{second.x + 120, second.y + 90});
    app.focusMainWindow();
    pressKeys({VK_CONTROL, 'M'});
    expectView(referenceMosaic(*picture, second.x, second.y, second.w, second.h, 16), &second);

    pressKeys({VK_CONTROL, 'U'});
    expectView(*picture, &second);
    EXPECT_TRUE(commandStatesBecome(app, "01111")) << commandStates(app);
}

TEST_F(PixoraGui, TheRubberBandLeavesNoTrace) {
    openTestPicture();
    const Band first{10, 10, 80, 60};
    app.dragInView(POINT{first.x, first.y}, POINT{first.x + first.w, first.y + first.h});
    const Band second{50, 40, 30, 30};
    app.dragInView(POINT{second.x, second.y}, POINT{second.x + second.w, second.y + second.h});
    // Every pixel outside the second band's frame, the first frame included,
    // is the picture's own.
    expectView(*picture, &second);
    // And the band is there: its frame differs from the picture somewhere.
    const ScreenPixels shown = app.viewPixels(picture->width, picture->height);
    int inverted = 0;
    for (int x = second.x; x < second.x + second.w; ++x)
        if (shown.at(x, second.y) == (~picture->at(x, second.y) & 0xFFFFFF)) ++inverted;
    EXPECT_GT(inverted, 0);
}

TEST_F(PixoraGui, RefusedBlockSizesShowTheMessageAndChangeNothing) {
    openTestPicture();
    const Band band{30, 20, 50, 40};
    app.dragInView(POINT{band.x, band.y}, POINT{band.x + band.w, band.y + band.h});
    for (const wchar_t* refused : {L"1", L"0", L"65", L"abc"}) {
        SCOPED_TRACE(std::string(refused, refused + wcslen(refused)));
        app.typeBlockSize(refused);
        app.focusMainWindow();
        pressKeys({VK_CONTROL, 'M'});
        dismiss(expectMessage(L"错误", L"马赛克的尺寸为2-64"));
        expectView(*picture, &band);
        EXPECT_TRUE(commandStatesBecome(app, "00111")) << commandStates(app);
    }
    // Typed values outside the list are taken, rounded halves to even.
    for (auto [typed, cells] :
         {std::pair{L"40", 40}, std::pair{L" 8", 8}, std::pair{L"2.5", 2}, std::pair{L"63.5", 64}}) {
        SCOPED_TRACE(std::string(typed, typed + wcslen(typed)));
        app.typeBlockSize(typed);
        app.focusMainWindow();
        pressKeys({VK_CONTROL, 'M'});
        expectView(referenceMosaic(*picture, band.x, band.y, band.w, band.h, cells), &band);
    }
}

TEST_F(PixoraGui, AnUnreadablePictureIsReportedAndChangesNeitherPictureNorCaption) {
    const std::wstring broken = temporaryPath(L"坏图片.jpg");
    HANDLE h = ::CreateFileW(broken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(h, "not a picture at all", 20, &written, nullptr);
    ::CloseHandle(h);

    app.focusMainWindow();
    pressKeys({VK_CONTROL, 'O'});
    HWND dialog = app.waitForDialog(L"打开文件");
    ASSERT_NE(dialog, nullptr);
    Pixora::clickButton(dialog, IDCANCEL);  // a cancelled Open changes nothing
    ASSERT_TRUE(waitUntil([&] { return !::IsWindow(dialog); }));
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora");

    app.openThroughDialog(broken);
    dismiss(expectMessage(L"Pixora", L"画像ファイルが読み込めません"));
    EXPECT_EQ(textOf(app.mainWindow()), L"Pixora");
    EXPECT_TRUE(commandStatesBecome(app, "00000")) << commandStates(app);

    // With a picture shown, a refused file leaves it and the caption naming
    // its file: the caption names the file that Save writes. An empty file
    // is refused with the message too, never in silence.
    openTestPicture();
    const std::wstring empty = temporaryPath(L"空.jpg");
    ::CloseHandle(::CreateFileW(empty.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    for (const std::wstring& refused : {broken, empty}) {
        app.openThroughDialog(refused);
        dismiss(expectMessage(L"Pixora", L"画像ファイルが読み込めません"));
        EXPECT_EQ(textOf(app.mainWindow()), L"Pixora - " + *picturePath);
        EXPECT_TRUE(commandStatesBecome(app, "00011")) << commandStates(app);
        expectView(*picture, nullptr);
    }
    ::DeleteFileW(broken.c_str());
    ::DeleteFileW(empty.c_str());
}

// Ctrl+A, Ctrl+C and Ctrl+X are Save As, Save with password and Exit, but
// not while the keyboard is in the block-size box: there they edit its text.
TEST_F(PixoraGui, EditingKeysInTheBlockSizeBoxActOnItsText) {
    openTestPicture();
    HWND box = app.control(kIdBlockSizeBox);
    HWND edit = ::FindWindowExW(box, nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    click(centreOf(edit));
    pressKeys({VK_CONTROL, 'A'});
    pressKeys({VK_CONTROL, 'X'});
    EXPECT_TRUE(waitUntil([&] { return textOf(box).empty(); })) << "the box still reads " << textOf(box).size();
    EXPECT_TRUE(app.isRunning());
    EXPECT_EQ(app.waitForDialog(L"保存文件", 300), nullptr);
    // What was cut is on the clipboard: pasted back, the box reads it again.
    pressKeys({VK_CONTROL, 'V'});
    EXPECT_TRUE(waitUntil([&] { return textOf(box) == L"16"; }));
    pressKeys({VK_CONTROL, 'A'});
    pressKeys({VK_CONTROL, 'C'});
    EXPECT_EQ(app.waitForDialog(L"ﾊﾟｽﾜｰﾄﾞの入力", 300), nullptr);
    EXPECT_EQ(textOf(box), L"16");

    // Elsewhere the shortcuts stay: with the keyboard back on the main
    // window (a click into the picture gives it back), Ctrl+A is Save As.
    click(clientToScreen(app.pictureView(), 5, 5));
    pressKeys({VK_CONTROL, 'A'});
    HWND dialog = app.waitForDialog(L"保存文件");
    ASSERT_NE(dialog, nullptr);
    Pixora::clickButton(dialog, IDCANCEL);
    EXPECT_TRUE(waitUntil([&] { return !::IsWindow(dialog); }));
}

// Leaving with a mosaic that no file holds asks first; No keeps the program
// and its picture. Without changes, or after they are saved, it just ends.
TEST_F(PixoraGui, LeavingAsksOnlyWhileChangesAreUnsaved) {
    openTestPicture();
    const Band band{30, 20, 50, 40};
    app.dragInView(POINT{band.x, band.y}, POINT{band.x + band.w, band.y + band.h});
    ASSERT_TRUE(waitUntil([&] { return enabled(app, kCmdMosaic); }));
    Pixora::clickButton(app.mainWindow(), kCmdMosaic);
    const TestPicture covered = referenceMosaic(*picture, band.x, band.y, band.w, band.h, 16);
    expectView(covered, &band);

    // The close box, then the menu's shortcut.
    ::PostMessageW(app.mainWindow(), WM_CLOSE, 0, 0);
    HWND question = expectMessage(L"Pixora", L"图片的修改尚未保存。要不保存就退出吗?");
    ASSERT_NE(question, nullptr);
    Pixora::clickButton(question, IDNO);
    EXPECT_TRUE(waitUntil([&] { return !::IsWindow(question); }));
    EXPECT_TRUE(app.isRunning());
    expectView(covered, &band);

    app.focusMainWindow();
    pressKeys({VK_CONTROL, 'X'});
    question = expectMessage(L"Pixora", L"图片的修改尚未保存。要不保存就退出吗?");
    ASSERT_NE(question, nullptr);
    Pixora::clickButton(question, IDNO);
    EXPECT_TRUE(waitUntil([&] { return !::IsWindow(question); }));
    EXPECT_TRUE(app.isRunning());

    // Restore is a change too.
    app.focusMainWindow();
    pressKeys({VK_CONTROL, 'U'});
    expectView(*picture, &band);
    app.focusMainWindow();
    pressKeys({VK_CONTROL, 'X'});
    question = expectMessage(L"Pixora", L"图片的修改尚未保存。要不保存就退出吗?");
    ASSERT_NE(question, nullptr);
    Pixora::clickButton(question, IDYES);
    EXPECT_TRUE(waitUntil([&] { return !app.isRunning(); }));
}

// Running out of memory during Mosaic used to end the program and lose the
// session. Now the command says so and everything stays: the picture with
// its earlier covered area, which Restore still gives back exactly.
TEST_F(PixoraGui, AMosaicThatRunsOutOfMemorySaysSoAndKeepsThePicture) {
    ::SetWindowPos(app.mainWindow(), nullptr, 660, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::SetEnvironmentVariableW(L"PIXORA_TEST_KEPT_AREA_LIMIT", L"2500");
    Pixora faulty(L"pixora_with_faults.exe");
    ::SetEnvironmentVariableW(L"PIXORA_TEST_KEPT_AREA_LIMIT", nullptr);
    ::SetWindowPos(faulty.mainWindow(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    faulty.openThroughDialog(*picturePath);
    std::string diff;
    ASSERT_TRUE(waitUntil(
            [&] { return differences(faulty.viewPixels(picture->width, picture->height), *picture).empty(); }));
    const Band small{10, 10, 40, 30};  // 1200 pixels: room for them
    faulty.dragInView(POINT{small.x, small.y}, POINT{small.x + small.w, small.y + small.h});
    ASSERT_TRUE(waitUntil([&] { return ::IsWindowEnabled(faulty.control(kCmdMosaic)) != FALSE; }));
    Pixora::clickButton(faulty.mainWindow(), kCmdMosaic);
    const TestPicture covered = referenceMosaic(*picture, small.x, small.y, small.w, small.h, 16);
    auto shows = [&](const TestPicture& expected, const Band* band) {
        waitUntil([&] {
            diff = differences(faulty.viewPixels(expected.width, expected.height), expected, band);
            return diff.empty();
        });
        return diff;
    };
    EXPECT_EQ(shows(covered, &small), "");

    const Band large{30, 25, 100, 80};  // 8000 pixels: no room
    faulty.dragInView(POINT{large.x, large.y}, POINT{large.x + large.w, large.y + large.h});
    faulty.focusMainWindow();
    pressKeys({VK_CONTROL, 'M'});
    HWND box = faulty.waitForDialog(L"错误");
    ASSERT_NE(box, nullptr) << "no message";
    EXPECT_EQ(Pixora::messageText(box), L"内存不足，无法完成此操作。图片未被改动。");
    Pixora::clickButton(box, IDOK);
    EXPECT_TRUE(waitUntil([&] { return !::IsWindow(box); }));
    EXPECT_TRUE(faulty.isRunning());
    EXPECT_EQ(shows(covered, &large), "");

    faulty.focusMainWindow();
    pressKeys({VK_CONTROL, 'U'});
    EXPECT_EQ(shows(*picture, &large), "");
}

TEST_F(PixoraGui, LeavingWithoutChangesAsksNothing) {
    openTestPicture();
    ::PostMessageW(app.mainWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitUntil([&] { return !app.isRunning(); }));
}

// The options and about commands have no shortcut: reach them through the
// menu bar with the keyboard, as a user without a mouse would.
void chooseOptions(Pixora& app) {
    app.focusMainWindow();
    pressKeys({VK_MENU, 'E'});
    pressKeys({'O'});
}

void chooseAbout(Pixora& app) {
    app.focusMainWindow();
    pressKeys({VK_MENU, 'H'});
    pressKeys({VK_UP});  // the last item of the help menu
    pressKeys({VK_RETURN});
}

HWND waitForWindow(const Pixora& app, const wchar_t* cls) {
    HWND found = nullptr;
    waitUntil([&] {
        const auto all = app.windowsOfClass(cls);
        found = all.empty() ? nullptr : all.front();
        return found != nullptr;
    });
    return found;
}

void setText(HWND dialog, int id, const wchar_t* text) {
    ::SendMessageW(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

TEST_F(PixoraGui, OptionsDialogOkApplyAndCancel) {
    chooseOptions(app);
    HWND options = waitForWindow(app, kOptionsWindowClass);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(textOf(options), L"选项");
    EXPECT_EQ(textOf(::GetDlgItem(options, kIdOptionsBlockSize)), L"16");
    EXPECT_EQ(textOf(::GetDlgItem(options, kIdOptionsQuality)), L"7");

    // A second Options only brings the open dialog to the front; it does not
    // read the boxes again.
    setText(options, kIdOptionsBlockSize, L"99");
    chooseOptions(app);
    EXPECT_TRUE(waitUntil([&] { return ::GetForegroundWindow() == options; }));
    EXPECT_EQ(app.windowsOfClass(kOptionsWindowClass).size(), 1u);
    EXPECT_EQ(textOf(::GetDlgItem(options, kIdOptionsBlockSize)), L"99");

    // OK with a refused block size changes nothing and stays open.
    setText(options, kIdOptionsBlockSize, L"100");
    setText(options, kIdOptionsQuality, L"5");
    Pixora::clickButton(options, IDOK);
    dismiss(expectMessage(L"错误", L"马赛克的尺寸为2-64"));
    EXPECT_TRUE(::IsWindow(options));
    EXPECT_EQ(textOf(app.control(kIdBlockSizeBox)), L"16");
    EXPECT_EQ(textOf(app.control(kIdQualityBox)), L"7");

    // OK with a refused quality: the block size is already applied.
    setText(options, kIdOptionsBlockSize, L"8");
    setText(options, kIdOptionsQuality, L"0");
    Pixora::clickButton(options, IDOK);
    dismiss(expectMessage(L"错误", L"保存图像品质为1-10"));
    EXPECT_TRUE(::IsWindow(options));
    EXPECT_EQ(textOf(app.control(kIdBlockSizeBox)), L"8");
    EXPECT_EQ(textOf(app.control(kIdQualityBox)), L"7");

    // Apply with both refused names both, one after the other.
    setText(options, kIdOptionsBlockSize, L"1");
    setText(options, kIdOptionsQuality, L"11");
    Pixora::clickButton(options, kIdOptionsApply);
    dismiss(expectMessage(L"错误", L"马赛克的尺寸为2-64"));
    dismiss(expectMessage(L"错误", L"保存图像品质为1-10"));
    EXPECT_EQ(textOf(app.control(kIdBlockSizeBox)), L"8");

    // Apply with both valid takes both and stays open; Esc cancels, and what
    // Apply put into the boxes stays.
    setText(options, kIdOptionsBlockSize, L"32");
    setText(options, kIdOptionsQuality, L"3");
    Pixora::clickButton(options, kIdOptionsApply);
    EXPECT_TRUE(waitUntil([&] { return textOf(app.control(kIdQualityBox)) == L"3"; }));
    EXPECT_EQ(textOf(app.control(kIdBlockSizeBox)), L"32");
    EXPECT_TRUE(::IsWindow(options));
    click(centreOf(::GetDlgItem(options, kIdOptionsQuality)));
    pressKeys({VK_ESCAPE});
    EXPECT_TRUE(waitUntil([&] { return !::IsWindow(options); }));
    EXPECT_EQ(textOf(app.control(kIdBlockSizeBox)), L"32");

    // A new dialog reads the boxes again; OK with valid values closes it.
    chooseOptions(app);
    options = waitForWindow(app, kOptionsWindowClass);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(textOf(::GetDlgItem(options, kIdOptionsBlockSize)), L"32");
    EXPECT_EQ(textOf(::GetDlgItem(options, kIdOptionsQuality)), L"3");
    setText(options, kIdOptionsBlockSize, L"24");
    setText(options, kIdOptionsQuality, L"10");
    Pixora::clickButton(options, IDOK);
    EXPECT_TRUE(waitUntil([&] { return !::IsWindow(options); }));
    EXPECT_EQ(textOf(app.control(kIdBlockSizeBox)), L"24");
    EXPECT_EQ(textOf(app.control(kIdQualityBox)), L"10");
}

TEST_F(PixoraGui, AboutBoxShowsTitleAndVersionAndComesToTheFrontAgain) {
    chooseAbout(app);
    HWND about = waitForWindow(app, kAboutWindowClass);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(textOf(about), L"Pixora信息");
    EXPECT_EQ(textOf(::GetDlgItem(about, kIdAboutTitle)), L"Pixora");
    EXPECT_EQ(textOf(::GetDlgItem(about, kIdAboutVersion)), L"版本号:1.2.0");
    EXPECT_EQ(textOf(::GetDlgItem(about, kIdAboutWebLabel)), L"Pixora WebPage:");

    // The link turns blue under the mouse and black again beside it.
    HWND link = ::GetDlgItem(about, kIdAboutLink);
    ASSERT_NE(link, nullptr);
    RECT r{};
    ::GetWindowRect(link, &r);
    auto bluePixels = [&] {
        const ScreenPixels shown = readScreen(r);
        int blue = 0;
        for (std::uint32_t p : shown.pixels) blue += p == 0x0000FF;
        return blue;
    };
    EXPECT_EQ(bluePixels(), 0);
    moveMouse(POINT{r.left + 10, (r.top + r.bottom) / 2});
    EXPECT_TRUE(waitUntil([&] { return bluePixels() > 10; }));
    moveMouse(clientToScreen(about, 150, 10));
    EXPECT_TRUE(waitUntil([&] { return bluePixels() == 0; }));

    // About again: the same box comes to the front, no second copy.
    chooseAbout(app);
    EXPECT_TRUE(waitUntil([&] { return ::GetForegroundWindow() == about; }));
    EXPECT_EQ(app.windowsOfClass(kAboutWindowClass).size(), 1u);
}

}  // namespace
}  // namespace pixora::gui
