/*
 * Tests Picture and SplashWindow with BMP files written into a scratch folder per test. A Picture
 * reports its pixel size once loaded, or a failure code for a missing, garbled or empty file.
 * SplashWindow.Create fails when its picture does not load. When the picture loads, Create makes a
 * hidden window that is centred on the screen and has the picture's client size. Once shown, that
 * window draws the picture pixel for pixel.
 */
#include "ui/splash_window.h"

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "ui_test_support.h"

namespace {

constexpr char kSplashClass[] = "SetupUiTestSplash";
constexpr COLORREF kFill = RGB(10, 200, 30);
constexpr COLORREF kFrame = RGB(250, 0, 250);

class SplashTest : public testing::Test {
protected:
  // The suite's tests run in a single-threaded COM apartment, entered before the first test and
  // left after the last.
  static void SetUpTestSuite() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { ::CoUninitialize(); }
  // Registered again for each test; RegisterWindowClass hands back the existing class of the
  // shared procedure, so repeats do not throw.
  void SetUp() override { RegisterWindowClass(::GetModuleHandleA(nullptr), kSplashClass, nullptr, nullptr); }
  ScratchFolder folder_;
};

TEST_F(SplashTest, PictureLoadsWithItsPixelSize) {
  Picture picture;
  EXPECT_EQ(picture.SizeInPixels().cx, 0);
  // Before any load the size is zero and Render refuses with E_UNEXPECTED.
  EXPECT_EQ(picture.Render(nullptr, RECT{}), E_UNEXPECTED);
  ASSERT_EQ(picture.Load(folder_.WriteFile("p.bmp", BmpFile(40, 30, kFill, kFrame))), S_OK);
  EXPECT_EQ(picture.SizeInPixels().cx, 40);
  EXPECT_EQ(picture.SizeInPixels().cy, 30);
  picture.Release();
  EXPECT_FALSE(picture.IsLoaded());
}

TEST_F(SplashTest, MissingOrBrokenPicturesFailToLoad) {
  Picture picture;
  EXPECT_EQ(picture.Load(folder_.Child("missing.bmp")), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(picture.IsLoaded());
  // Garbled text and an empty file fail with some other code, and a failed load leaves nothing
  // loaded.
  EXPECT_NE(picture.Load(folder_.WriteFile("bad.bmp", "not a picture at all")), S_OK);
  EXPECT_FALSE(picture.IsLoaded());
  EXPECT_NE(picture.Load(folder_.WriteFile("empty.bmp", "")), S_OK);
}

TEST_F(SplashTest, MissingPictureMakesNoWindow) {
  SplashWindow splash;
  EXPECT_FALSE(splash.Create(kSplashClass, nullptr, ::GetModuleHandleA(nullptr), folder_.Child("none.jpg")));
  EXPECT_EQ(splash.Handle(), nullptr);
}

TEST_F(SplashTest, WindowHasThePicturesClientSizeIsCentredAndShowsIt) {
  SplashWindow splash;
  ASSERT_TRUE(splash.Create(kSplashClass, nullptr, ::GetModuleHandleA(nullptr),
                            folder_.WriteFile("s.bmp", BmpFile(400, 300, kFill, kFrame))));
  const HWND window = splash.Handle();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(::IsWindowVisible(window));
  RECT client{};
  ::GetClientRect(window, &client);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);
  RECT frame{};
  ::GetWindowRect(window, &frame);
  // Centred by halving the leftover space with a shift: on a 1920-pixel screen a 416-pixel frame
  // starts at (1920 - 416) >> 1 = 752.
  EXPECT_EQ(frame.left, (::GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) >> 1);
  EXPECT_EQ(frame.top, (::GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) >> 1);
  EXPECT_EQ(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, WS_EX_DLGMODALFRAME);

  ::ShowWindow(window, SW_SHOW);
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  const RECT area{origin.x, origin.y, origin.x + 400, origin.y + 300};
  // The picture on the screen, frame and all, at its natural size.
  EXPECT_TRUE(PumpUntil([&] {
    const Pixels shown = ReadScreen(area);
    return shown.At(200, 150) == kFill && shown.At(0, 0) == kFrame && shown.At(399, 299) == kFrame &&
           shown.At(1, 1) == kFill;
  }));
}

}  // namespace
