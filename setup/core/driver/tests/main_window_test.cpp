// The setup driver in-process, with a scripted page runner in place of the
// wizard's dialogs and a recorder in place of the Windows restart.
#include "core/driver/main_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/config/restart_needed.h"
#include "core/config/setup_config.h"
#include "core/driver/main_window_commands.h"
#include "core/driver/page_runner.h"
#include "support/session_restart.h"
#include "scratch_folder.h"
#include "support/file_exception.h"
#include "ui/result_codes.h"

namespace {

// Answers each page with the next scripted result for it, Next when none is
// left, and records the pages in the order shown.
class ScriptedPages : public PageRunner {
public:
  // Each page in the order the driver ran it, repeats included, so a Back shows up as the earlier
  // page appearing again.
  std::vector<SetupPage> shown;
  // Per-page answers are used first in, first out; operator[] in Run makes an empty queue for an
  // unscripted page, which then answers Next.
  std::map<SetupPage, std::deque<int>> answers;
  // Holds the last resource each page was run with; a page shown again overwrites its entry.
  std::map<SetupPage, int> resources;
  // When set to a page, Run throws a FileException naming French.dat as that page is shown, which
  // lets a test check that the failure reaches the message loop.
  SetupPage throwOn = SetupPage::None;

  // Checks that the driver made `page` current before running it and gave it a parent window.
  int Run(SetupConfig& config, SetupPage page, int resource, HWND parent) override {
    EXPECT_EQ(config.CurrentPage(), page);
    EXPECT_NE(parent, nullptr);
    shown.push_back(page);
    resources[page] = resource;
    // The throw comes after the page is recorded, so `shown` still lists the page that failed.
    if (page == throwOn) throw FileException("French.dat", FileException::CannotOpen);
    auto& queue = answers[page];
    if (queue.empty()) return result::Next;
    const int answer = queue.front();
    queue.pop_front();
    return answer;
  }
};

// Counts the Restart calls the driver makes, in place of actually restarting.
class RecordingRestart : public SessionRestart {
public:
  int restarts = 0;
  void Restart() override { ++restarts; }
};

class MainWindowTest : public testing::Test {
protected:
  // Runs each test inside the scratch folder, with English.dat holding string 10 ("Restart") and
  // string 11 ("Restart Windows now?"), which AnswerRestartQuestion matches as the dialog's title
  // and text.
  void SetUp() override {
    // Zero-filled, so `previous_` is empty if GetCurrentDirectoryA fails.
    char previous[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, previous);
    previous_ = previous;
    ::SetCurrentDirectoryA(folder_.Path().c_str());
    folder_.WriteFile("setup.zip", "PK");
    folder_.WriteFile("English.dat", "[STRINGS]\r\n1=Setup\r\n10=Restart\r\n11=Restart Windows now?\r\n");
    RegisterWindowClass(::GetModuleHandleA(nullptr), kMainWindowClass, nullptr, nullptr);
    // The restart flag outlives a test, so it is cleared here and in TearDown; one test's true
    // cannot make the next one ask.
    SetRestartNeeded(false);
  }
  void TearDown() override {
    SetRestartNeeded(false);
    ::SetCurrentDirectoryA(previous_.c_str());
  }

  // Loads a configuration from `dialogs` (lines of the DIALOGS section) and
  // `extra` (further sections), runs the driver until it quits and returns
  // the quit code; -99 when it does not end within 10 seconds.
  int RunDriver(const std::string& dialogs, const std::string& extra = std::string()) {
    // SetupConfig reads Setup.ini when it is constructed, so the file must be written before the
    // next line.
    folder_.WriteFile("Setup.ini", "[SETUP_INFO]\r\nDefaultInstallationPath=C:\\P\r\n[DIALOGS]\r\n" + dialogs + extra);
    SetupConfig config(folder_.Path());
    // The window uses the fixture's pages_ and restart_, so their recordings add up across runs
    // within one test.
    MainWindow window(config, ::GetModuleHandleA(nullptr), pages_, restart_);
    EXPECT_NE(window.Create(), nullptr);
    // DWORD subtraction stays correct even if the tick count wraps between start and now.
    const DWORD start = ::GetTickCount();
    for (;;) {
      MSG message;
      while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
          // Called before returning so that an exception captured while a page ran is thrown here
          // instead of the quit code being returned.
          RethrowWindowFailure();
          return static_cast<int>(message.wParam);
        }
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
      }
      // -99 is not a code any test expects, so a hung driver fails the check instead of blocking
      // the suite.
      if (::GetTickCount() - start > 10000) return -99;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }

  ScratchFolder folder_;
  std::string previous_;
  ScriptedPages pages_;
  RecordingRestart restart_;
};

// Every dialog switched on; Progress is absent because the driver shows it without a DIALOGS
// entry.
const char kAllPages[] =
    "LanguageDialog=Yes\r\nWelcomeDialog=Yes\r\nLicenseDialog=Yes\r\nReadmeDialog=Yes\r\nUserInfoDialog=Yes\r\n"
    "TargetDirectoryDialog=Yes\r\nProgramGroupDialog=Yes\r\nProgramIconOptionsDialog=Yes\r\nStartDialog=Yes\r\n"
    "FinishDialog=Yes\r\n";

// The resources expected here are the same ones listed in the kPages table of driver_rules.cpp.
TEST_F(MainWindowTest, NextWalksEveryPageInOrderWithItsResourceThenLeaves) {
  EXPECT_EQ(RunDriver(kAllPages), 0);
  const std::vector<SetupPage> expected = {
      SetupPage::Language, SetupPage::Welcome,         SetupPage::License,      SetupPage::Readme,
      SetupPage::UserInfo, SetupPage::TargetDirectory, SetupPage::ProgramGroup, SetupPage::ProgramIconOptions,
      SetupPage::Start,    SetupPage::Progress,        SetupPage::Finish};
  EXPECT_EQ(pages_.shown, expected);
  const std::map<SetupPage, int> resources = {{SetupPage::Language, 145},     {SetupPage::Welcome, 130},
                                              {SetupPage::License, 131},      {SetupPage::Readme, 135},
                                              {SetupPage::UserInfo, 143},     {SetupPage::TargetDirectory, 136},
                                              {SetupPage::ProgramGroup, 137}, {SetupPage::ProgramIconOptions, 161},
                                              {SetupPage::Start, 138},        {SetupPage::Progress, 144},
                                              {SetupPage::Finish, 139}};
  EXPECT_EQ(pages_.resources, resources);
}

TEST_F(MainWindowTest, BackReturnsToThePreviousPageThatIsOn) {
  // Trace: Welcome; License answers Back, so Welcome again; License answers Next; Start answers
  // Back, so License, whose queue is now empty and answers Next; Start answers Next; then
  // Progress.
  pages_.answers[SetupPage::License] = {result::Back, result::Next};
  pages_.answers[SetupPage::Start] = {result::Back, result::Next};
  EXPECT_EQ(RunDriver("WelcomeDialog=Yes\r\nLicenseDialog=Yes\r\nStartDialog=Yes\r\n"), 0);
  const std::vector<SetupPage> expected = {SetupPage::Welcome, SetupPage::License, SetupPage::Welcome,
                                           SetupPage::License, SetupPage::Start,   SetupPage::License,
                                           SetupPage::Start,   SetupPage::Progress};
  EXPECT_EQ(pages_.shown, expected);
}

// Back on the first page ends the run with 0, and Finish is never reached.
TEST_F(MainWindowTest, BackOnTheFirstPageLeavesAtOnce) {
  pages_.answers[SetupPage::License] = {result::Back};
  EXPECT_EQ(RunDriver("LicenseDialog=Yes\r\nFinishDialog=Yes\r\n"), 0);
  EXPECT_EQ(pages_.shown, std::vector<SetupPage>{SetupPage::License});
}

TEST_F(MainWindowTest, ExitOrAPageThatCannotBeShownLeaves) {
  // -1 is what WizardPages::Run returns for a page that has no dialog.
  for (int answer : {result::Exit, -1}) {
    pages_.shown.clear();
    pages_.answers[SetupPage::Welcome] = {answer};
    EXPECT_EQ(RunDriver("WelcomeDialog=Yes\r\nFinishDialog=Yes\r\n"), 0) << answer;
    EXPECT_EQ(pages_.shown, std::vector<SetupPage>{SetupPage::Welcome}) << answer;
  }
}

// With an empty DIALOGS section, the Progress page is still run.
TEST_F(MainWindowTest, NoPageSwitchedOnShowsOnlyTheProgressPage) {
  EXPECT_EQ(RunDriver(""), 0);
  EXPECT_EQ(pages_.shown, std::vector<SetupPage>{SetupPage::Progress});
}

TEST_F(MainWindowTest, SetupTypeOneShowsOnlyProgressWithoutSplashOrRequirementCheck) {
  const std::string extra =
      "[SPLASH_WINDOW]\r\nBitmap_Pathname=C:\\none.bmp\r\n"
      "[SYSTEM_REQUIREMENTS]\r\nAbortInstallation=Yes\r\n";
  const std::string ini =
      "[SETUP_INFO]\r\nSetupType=1\r\n[DIALOGS]\r\nSplashWindow=Yes\r\nWelcomeDialog=Yes\r\nFinishDialog=Yes\r\n" +
      extra;
  folder_.WriteFile("Setup.ini", ini);
  SetupConfig config(folder_.Path());
  ASSERT_TRUE(config.IsProgressOnlySetup());
  MainWindow window(config, ::GetModuleHandleA(nullptr), pages_, restart_);
  ASSERT_NE(window.Create(), nullptr);
  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) ::DispatchMessageA(&message);
  EXPECT_EQ(pages_.shown, std::vector<SetupPage>{SetupPage::Progress});
  EXPECT_EQ(window.Splash().Handle(), nullptr);
}

// Answers the restart question, owned by the main window, with `button`.
std::thread AnswerRestartQuestion(int button, std::atomic<bool>& asked) {
  // Polls every 20 ms for up to 10000 ms, which is 500 tries, for a visible dialog of class #32770
  // titled Restart.
  return std::thread([button, &asked] {
    for (int waited = 0; waited < 10000; waited += 20) {
      const HWND box = ::FindWindowA("#32770", "Restart");
      if (box && ::IsWindowVisible(box)) {
        asked = true;
        // 0xFFFF is the control ID of a message box's static text.
        const HWND text = ::GetDlgItem(box, 0xFFFF);
        char question[64] = {};
        if (text) ::GetWindowTextA(text, question, sizeof question);
        // The click is posted only when the text matches; otherwise the thread returns without
        // answering, and RunDriver ends with -99.
        if (std::string(question) == "Restart Windows now?")
          ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return;
      }
      ::Sleep(20);
    }
  });
}

// IDNO runs first, so the restart counter, shared by both passes, stays 0 after it and reaches 1
// only after IDYES.
TEST_F(MainWindowTest, RestartIsOfferedWhenNeededAndDoneOnlyOnYes) {
  for (const int button : {IDNO, IDYES}) {
    SetRestartNeeded(true);
    std::atomic<bool> asked{false};
    std::thread answer = AnswerRestartQuestion(button, asked);
    const int code = RunDriver("");
    // Joined before `asked` is checked, so the thread has finished looking for the dialog.
    answer.join();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(asked) << button;
    EXPECT_EQ(restart_.restarts, button == IDYES ? 1 : 0) << button;
  }
}

TEST_F(MainWindowTest, NoRestartQuestionWhenNoneIsNeeded) {
  EXPECT_EQ(RunDriver(""), 0);
  EXPECT_EQ(::FindWindowA("#32770", "Restart"), nullptr);
  EXPECT_EQ(restart_.restarts, 0);
}

// FAIL only runs if RunDriver returns normally; the FileException thrown in Run skips it and is
// caught below.
TEST_F(MainWindowTest, AFailureInsideAPageReachesTheLoop) {
  pages_.throwOn = SetupPage::Welcome;
  try {
    RunDriver("WelcomeDialog=Yes\r\n");
    FAIL() << "the failure was lost";
  } catch (const FileException& e) {
    EXPECT_EQ(e.Name(), "French.dat");
  }
  EXPECT_EQ(pages_.shown, std::vector<SetupPage>{SetupPage::Welcome});
}

TEST_F(MainWindowTest, BackgroundIsRenderedFromTheSettingsAtTheClientSize) {
  folder_.WriteFile("Setup.ini",
                    "[DIALOGS]\r\nSetupWindow=Yes\r\n[SETUP_WINDOW]\r\nGradientFill=No\r\nColorFrom=0x00FF00\r\n");
  SetupConfig config(folder_.Path());
  MainWindow window(config, ::GetModuleHandleA(nullptr), pages_, restart_);
  ASSERT_NE(window.Create(), nullptr);
  ::ShowWindow(window.Handle(), SW_SHOW);
  RECT client{};
  ::GetClientRect(window.Handle(), &client);
  ::SendMessageA(window.Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  EXPECT_EQ(window.Background().Width(), client.right);
  EXPECT_EQ(window.Background().Height(), client.bottom);
  EXPECT_TRUE(window.Background().Settings().colourFrom == RGB(0, 255, 0));
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(memory, window.Background().Bitmap());
  // GradientFill=No should give a solid fill of ColorFrom, so the centre pixel must be that
  // colour.
  EXPECT_EQ(::GetPixel(memory, client.right / 2, client.bottom / 2), RGB(0, 255, 0));
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
}

}  // namespace
