/*
 * Drives WindowObject through Recorder, a subclass that counts handler calls and refuses or throws
 * on demand. The tests create real top-level windows of a class registered in each SetUp. They
 * check several things: binding at creation, refusal at WM_CREATE, the numbers that reach
 * OnCommand, erase and paint, timers, detaching at destruction, and the thread's failure record
 * after a handler throws. They also check that class registration is reused and refused as it
 * should be. DrainQuit empties the queue before and after each test, so a quit posted by one
 * failure cannot reach another test.
 */
#include "ui/window_object.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/win_exception.h"
#include "ui_test_support.h"

namespace {

constexpr char kClass[] = "SetupUiTestWindow";

class Recorder : public WindowObject {
public:
  // keep is OnCreate's answer, throwOnCreate makes OnCreate throw, and OnCommand throws for the id
  // in throwOnCommand.
  bool keep = true;
  bool throwOnCreate = false;
  UINT throwOnCommand = 0;
  std::vector<UINT> commands;
  int sizes = 0;
  int lastWidth = -1;
  int lastHeight = -1;
  int timers = 0;
  int destroys = 0;
  int paints = 0;
  int erases = 0;

  bool OnCreate() override {
    if (throwOnCreate) throw std::runtime_error("create");
    return keep;
  }
  void OnDestroy() override {
    ++destroys;
    // The base OnDestroy clears the window handle.
    WindowObject::OnDestroy();
  }
  void OnSize(int width, int height) override {
    ++sizes;
    lastWidth = width;
    lastHeight = height;
  }
  void OnCommand(UINT id, WPARAM, LPARAM) override {
    if (id == throwOnCommand) throw std::runtime_error("command");
    commands.push_back(id);
  }
  void OnTimer() override { ++timers; }
  void OnPaint() override {
    ++paints;
    PAINTSTRUCT paint;
    ::BeginPaint(Handle(), &paint);
    ::EndPaint(Handle(), &paint);
  }
  void OnEraseBackground() override { ++erases; }

  HWND Create() {
    // Passes the object as the creation parameter, which Procedure binds to the new window at
    // WM_NCCREATE.
    return ::CreateWindowExA(0, kClass, "test", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, nullptr, nullptr,
                             ::GetModuleHandleA(nullptr), this);
  }
  // Stores the id in the base's timer_, so the WindowObject destructor kills this timer.
  void StartTimer(UINT ms) { timer_ = ::SetTimer(Handle(), 1, ms, nullptr); }
};

class WindowObjectTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterWindowClass(::GetModuleHandleA(nullptr), kClass, nullptr, nullptr);
    DrainQuit();
  }
  void TearDown() override { DrainQuit(); }
  // Takes the quit message a failure posts; true when there was one with
  // the code -1.
  static bool DrainQuit() {
    MSG message;
    bool quit = false;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
      if (message.message == WM_QUIT && static_cast<int>(message.wParam) == -1) quit = true;
    return quit;
  }
};

TEST_F(WindowObjectTest, CreationBindsTheObjectAndSizeArrivesAsClientSize) {
  Recorder recorder;
  const HWND window = recorder.Create();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(recorder.Handle(), window);
  // The test expects the object's pointer in the window's user data.
  EXPECT_EQ(reinterpret_cast<Recorder*>(::GetWindowLongPtrA(window, GWLP_USERDATA)), &recorder);
  // The first size arrives at creation or, at the latest, when it is shown.
  ::ShowWindow(window, SW_SHOW);
  EXPECT_TRUE(PumpUntil([&] { return recorder.sizes >= 1; }));
  RECT client{};
  ::GetClientRect(window, &client);
  EXPECT_EQ(recorder.lastWidth, client.right);
  EXPECT_EQ(recorder.lastHeight, client.bottom);
}

TEST_F(WindowObjectTest, OnCreateFalseMakesCreationFailAndForgetsTheWindow) {
  Recorder recorder;
  recorder.keep = false;
  // A false OnCreate makes WM_CREATE answer -1, so CreateWindowExA returns null and the object
  // forgets the window.
  EXPECT_EQ(recorder.Create(), nullptr);
  EXPECT_EQ(recorder.Handle(), nullptr);
}

TEST_F(WindowObjectTest, CommandsAndUserMessagesReachOnCommandWithTheirNumbers) {
  Recorder recorder;
  const HWND window = recorder.Create();
  ASSERT_NE(window, nullptr);
  ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(1055, 7), 1234);
  ::SendMessageA(window, WM_USER + 3, 5, 6);
  ::SendMessageA(window, 0x7FFF, 0, 0);
  ::PostMessageA(window, 1027, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return recorder.commands.size() == 4; }));
  EXPECT_EQ(recorder.commands, (std::vector<UINT>{1055, WM_USER + 3, 0x7FFF, 1027}));
}

TEST_F(WindowObjectTest, EraseIsAnsweredAsDoneAndPaintIsForwarded) {
  Recorder recorder;
  const HWND window = recorder.Create();
  ASSERT_NE(window, nullptr);
  HDC dc = ::GetDC(window);
  // WM_ERASEBKGND is answered 1 after OnEraseBackground runs.
  EXPECT_EQ(::SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  ::ReleaseDC(window, dc);
  EXPECT_EQ(recorder.erases, 1);
  ::ShowWindow(window, SW_SHOW);
  ::InvalidateRect(window, nullptr, FALSE);
  EXPECT_TRUE(PumpUntil([&] { return recorder.paints > 0; }));
}

TEST_F(WindowObjectTest, TimerReachesOnTimerAndIsKilledWithTheObject) {
  HWND window = nullptr;
  {
    Recorder recorder;
    window = recorder.Create();
    ASSERT_NE(window, nullptr);
    recorder.StartTimer(10);
    EXPECT_TRUE(PumpUntil([&] { return recorder.timers >= 2; }));
  }
  // Destroyed with its object, without calling a handler of the dying object.
  EXPECT_FALSE(::IsWindow(window));
}

TEST_F(WindowObjectTest, DestroyingTheWindowDetachesBeforeOnDestroy) {
  Recorder recorder;
  const HWND window = recorder.Create();
  ASSERT_NE(window, nullptr);
  ::DestroyWindow(window);
  EXPECT_EQ(recorder.destroys, 1);
  EXPECT_EQ(recorder.Handle(), nullptr);
  EXPECT_EQ(::GetWindowLongPtrA(window, GWLP_USERDATA), 0);
}

TEST_F(WindowObjectTest, AThrowingHandlerIsCarriedOutAndEndsTheLoop) {
  Recorder recorder;
  recorder.throwOnCommand = WM_USER + 9;
  const HWND window = recorder.Create();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(WindowFailurePending());
  // A throwing handler's message is answered 0. The failure is then pending, and a quit with code
  // -1 is queued.
  EXPECT_EQ(::SendMessageA(window, WM_USER + 9, 0, 0), 0);
  EXPECT_TRUE(WindowFailurePending());
  EXPECT_TRUE(DrainQuit());
  try {
    // The kept exception is rethrown once, and the record is empty afterwards.
    RethrowWindowFailure();
    FAIL() << "nothing rethrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "command");
  }
  EXPECT_FALSE(WindowFailurePending());
  EXPECT_NO_THROW(RethrowWindowFailure());
  // The window still works after the failure.
  ::SendMessageA(window, WM_USER + 1, 0, 0);
  EXPECT_EQ(recorder.commands.back(), static_cast<UINT>(WM_USER + 1));
}

TEST_F(WindowObjectTest, AThrowingOnCreateFailsTheCreationAndIsKept) {
  Recorder recorder;
  recorder.throwOnCreate = true;
  // A throw in OnCreate fails the creation as a false return would, and the exception stays for
  // RethrowWindowFailure.
  EXPECT_EQ(recorder.Create(), nullptr);
  EXPECT_EQ(recorder.Handle(), nullptr);
  EXPECT_THROW(RethrowWindowFailure(), std::runtime_error);
}

TEST_F(WindowObjectTest, RegisteringTwiceReusesTheClass) {
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  const ATOM first = RegisterWindowClass(instance, "SetupUiTwice", nullptr, nullptr);
  EXPECT_NE(first, 0);
  // The second registration finds the class with the same procedure and returns its atom.
  EXPECT_EQ(RegisterWindowClass(instance, "SetupUiTwice", nullptr, nullptr), first);
}

TEST_F(WindowObjectTest, AClassOfAnotherProcedureCannotBeTakenOver) {
  WNDCLASSEXA other{};
  other.cbSize = sizeof other;
  other.lpfnWndProc = &::DefWindowProcA;
  other.hInstance = ::GetModuleHandleA(nullptr);
  other.lpszClassName = "SetupUiForeign";
  // This class has DefWindowProcA as its procedure, so RegisterWindowClass must refuse it and
  // report ERROR_CLASS_ALREADY_EXISTS.
  ASSERT_NE(::RegisterClassExA(&other), 0);
  try {
    RegisterWindowClass(other.hInstance, "SetupUiForeign", nullptr, nullptr);
    FAIL() << "registration did not fail";
  } catch (const WinException& e) {
    EXPECT_STREQ(e.Message(), "RegisterClassEx");
    EXPECT_EQ(e.Error(), static_cast<std::uint32_t>(ERROR_CLASS_ALREADY_EXISTS));
  }
}

}  // namespace
