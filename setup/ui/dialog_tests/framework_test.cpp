// The dialog framework as a user meets it: failures inside a dialog reach
// the caller of RunDialog, Cancel, Esc and the close button ask before
// leaving and Resume leaves the page as it was, the page picture, and the
// licence text streamed as rich or plain text.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "dialog_test_support.h"
#include "ui/exit_setup_dialog.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"
#include "ui/wizard_pages_intro.h"
#include "ui_test_support.h"

namespace {

// Tests post this id through PostCommand; ThrowingDialog throws on it, and NestingDialog opens a
// failing child dialog on it.
constexpr int kThrowCommand = 0x7001;

// Throws from the handler that the test names.
class ThrowingDialog : public SetupDialog {
public:
  ThrowingDialog(HWND, SetupConfigCore& config) : SetupDialog(config) {}
  // This is static, so a value set by a test reaches the dialog the factory builds; SetUp clears
  // it so that no test inherits it.
  static inline bool throwAtInit = false;
  bool OnInitDialog(HWND window) override {
    SetupDialog::OnInitDialog(window);
    if (throwAtInit) throw std::runtime_error("init failed");
    return true;
  }
  // Ends IDCANCEL itself, so Esc gives IDCANCEL as the result; other commands return false as
  // unhandled.
  bool OnCommand(HWND window, int id, int) override {
    if (id == kThrowCommand) throw std::runtime_error("command failed");
    if (id != IDCANCEL) return false;
    ::EndDialog(window, IDCANCEL);
    return true;
  }
};

// Opens a dialog that fails while it opens, from inside its own handler.
class NestingDialog : public SetupDialog {
public:
  NestingDialog(HWND, SetupConfigCore& config) : SetupDialog(config) {}
  // Runs the inner dialog modally from inside this handler, so the inner dialog's init failure
  // leaves through OnCommand and then through the outer modal loop.
  bool OnCommand(HWND window, int id, int) override {
    if (id != kThrowCommand) return false;
    ThrowingDialog::throwAtInit = true;
    DialogFactoryOf<ThrowingDialog> inner(Config());
    RunDialog(inner, kDialogExitSetup, window);
    return true;
  }
};

class FrameworkTest : public testing::Test {
protected:
  void SetUp() override { ThrowingDialog::throwAtInit = false; }
  TestPackage package_;
};

TEST_F(FrameworkTest, FailureInAHandlerEndsTheDialogAndReachesTheCaller) {
  DialogFactoryOf<ThrowingDialog> factory(package_.Config());
  HWND shown = nullptr;
  try {
    RunDriven(factory, kDialogExitSetup, nullptr, [&](HWND dialog) {
      // Kept so that the test can check, after the throw, that the window no longer exists.
      shown = dialog;
      PostCommand(dialog, kThrowCommand);
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "command failed");
  }
  EXPECT_FALSE(::IsWindow(shown)) << "the dialog is destroyed";
}

TEST_F(FrameworkTest, FailureWhileOpeningShowsNothingAndReachesTheCaller) {
  ThrowingDialog::throwAtInit = true;
  DialogFactoryOf<ThrowingDialog> factory(package_.Config());
  // OnInitDialog throws, so RunDialog must throw before it shows anything; a dialog left running
  // would fail the test after 8 s instead.
  EXPECT_THROW(RunExpectingNoDialog(factory, kDialogExitSetup, nullptr), std::runtime_error);
  // The next dialog of the thread runs as usual: no failure is left behind.
  ThrowingDialog::throwAtInit = false;
  // Esc reaches ThrowingDialog as IDCANCEL, which it ends with, so a normal run follows a failed
  // one.
  const int result = RunDriven(factory, kDialogExitSetup, nullptr, [](HWND dialog) { PressKey(dialog, VK_ESCAPE); });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(FrameworkTest, FailureOfANestedDialogEndsTheOuterOneToo) {
  DialogFactoryOf<NestingDialog> factory(package_.Config());
  // The posted command makes the outer dialog open the failing inner dialog; the test expects the
  // inner failure to reach this caller.
  EXPECT_THROW(RunDriven(factory, kDialogWelcome, nullptr, [](HWND dialog) { PostCommand(dialog, kThrowCommand); }),
               std::runtime_error);
}

TEST_F(FrameworkTest, MissingResourceGivesMinusOne) {
  DialogFactoryOf<ThrowingDialog> factory(package_.Config());
  // No dialog resource has id 999, so RunDialog returns -1 without showing anything.
  EXPECT_EQ(RunExpectingNoDialog(factory, 999, nullptr), -1);
}

// Esc, the title-bar close button and Cancel all ask; Resume returns to the
// page with what the user typed; Exit Setup ends the page with result::Exit.
TEST_F(FrameworkTest, CancelAsksAndResumeKeepsThePageAsItWas) {
  DialogFactoryOf<UserInfoDialog> factory(package_.Config());
  const std::string exitTitle = package_.Config().GetVariable("ExitSetupTitle");
  const int result = RunDriven(factory, kDialogUserInfo, nullptr, [&](HWND page) {
    TypeInto(page, kControlEdit, "Ada Lovelace");
    // The unary + turns each captureless lambda into a plain function pointer, so the initializer
    // list has a single element type.
    for (auto ask : {+[](HWND p) { PressKey(p, VK_ESCAPE); }, +[](HWND p) { CloseFromTitleBar(p); },
                     +[](HWND p) { Press(p, IDCANCEL); }}) {
      ask(page);
      // Passing the page as notThis means only the new confirmation is returned.
      const HWND question = WaitForDialog(::GetWindowThreadProcessId(page, nullptr), page);
      ASSERT_NE(question, nullptr);
      EXPECT_EQ(WindowText(question), exitTitle);
      EXPECT_EQ(::GetWindow(question, GW_OWNER), page) << "the question belongs to the page";
      // Press posts the click, because the answer returns control to the page's loop while the
      // driver keeps going.
      Press(question, kControlResume);
      ASSERT_TRUE(WaitUntilGone(question));
      EXPECT_TRUE(::IsWindowVisible(page));
      EXPECT_EQ(ControlText(page, kControlEdit), "Ada Lovelace");
    }
    Press(page, IDCANCEL);
    const HWND question = WaitForDialog(::GetWindowThreadProcessId(page, nullptr), page);
    ASSERT_NE(question, nullptr);
    Press(question, kControlExitSetup);
  });
  EXPECT_EQ(result, result::Exit);
}

// One answer to the exit confirmation: a label for SCOPED_TRACE, the action to post, and the
// result RunDialog should give.
struct ExitKeyCase {
  const char* name;
  void (*act)(HWND);
  int expected;
};

TEST_F(FrameworkTest, ExitConfirmationAnswers) {
  const ExitKeyCase cases[] = {
      {"Enter leaves: Exit Setup has the focus", [](HWND d) { PressKey(d, VK_RETURN); }, result::Exit},
      {"Esc leaves", [](HWND d) { PressKey(d, VK_ESCAPE); }, result::Exit},
      {"Resume", [](HWND d) { Press(d, kControlResume); }, result::Resume},
  };
  for (const ExitKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh factory, so every answer meets a newly created dialog.
    DialogFactoryOf<ExitSetupDialog> factory(package_.Config());
    EXPECT_EQ(RunDriven(factory, kDialogExitSetup, nullptr, c.act), c.expected);
  }
}

// What the page picture shows, as pixels of the screen relative to the
// picture control's top-left corner.
class PagePictureTest : public FrameworkTest {
protected:
  static constexpr COLORREF kFill = RGB(20, 180, 60);
  static constexpr COLORREF kFrame = RGB(250, 0, 250);

  // Sets the picture path, shows the welcome page and reads the screen pixels under the picture
  // control, writing the control's size to controlSize. The forced redraw and the wait for an
  // empty update region make sure the picture is painted before ReadScreen runs.
  Pixels ShowWelcomeWith(const std::string& picturePath, SIZE* controlSize) {
    package_.Config().SetVariable("CustomDlgBitmap_Pathname", picturePath);
    DialogFactoryOf<WelcomeDialog> factory(package_.Config());
    Pixels pixels;
    RunDriven(factory, kDialogWelcome, nullptr, [&](HWND page) {
      const HWND control = ::GetDlgItem(page, kControlPageBitmap);
      RECT rect{};
      ::GetWindowRect(control, &rect);
      controlSize->cx = rect.right - rect.left;
      controlSize->cy = rect.bottom - rect.top;
      ::RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      WaitUntil([&] { return !::GetUpdateRect(control, nullptr, FALSE); });
      pixels = ReadScreen(rect);
      // The name carries the control width and the colour at (5, 5), so shots of different
      // pictures land in different files.
      SaveShot(page, "picture-" + std::to_string(controlSize->cx) + "-" + std::to_string(pixels.At(5, 5)));
      Press(page, kControlNext);
    });
    return pixels;
  }
};

TEST_F(PagePictureTest, CustomPictureAtNaturalSizeFromTheTopLeft) {
  SIZE control{};
  // The expectations read a 40 by 30 picture as a kFrame border around kFill, so (0, 0) and (39,
  // 29) are frame and (5, 5) is fill.
  const Pixels small = ShowWelcomeWith(package_.WriteFile("small.bmp", BmpFile(40, 30, kFill, kFrame)), &control);
  EXPECT_EQ(small.At(0, 0), kFrame);
  EXPECT_EQ(small.At(39, 29), kFrame);
  EXPECT_EQ(small.At(5, 5), kFill);
  // Beyond the picture the page's face shows, not the resource bitmap.
  EXPECT_EQ(small.At(45, 5), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(small.At(5, 35), ::GetSysColor(COLOR_BTNFACE));

  // A picture larger than the control is clipped, never shrunk: its frame
  // on the right and at the bottom stays outside.
  const Pixels large = ShowWelcomeWith(package_.WriteFile("large.bmp", BmpFile(600, 700, kFill, kFrame)), &control);
  EXPECT_EQ(large.At(0, 0), kFrame);
  EXPECT_EQ(large.At(control.cx - 1, control.cy - 1), kFill);
  EXPECT_EQ(large.At(control.cx - 1, 5), kFill);
}

TEST_F(PagePictureTest, MissingOrBrokenPictureLeavesTheProgramPicture) {
  SIZE control{};
  // An empty path leaves the program's own picture, whose pixels are the reference for the missing
  // and broken files.
  const Pixels program = ShowWelcomeWith("", &control);
  EXPECT_NE(program.At(5, 5), ::GetSysColor(COLOR_BTNFACE)) << "bitmap 134 shows";
  for (const std::string& path :
       {package_.Folder() + "\\missing.bmp", package_.WriteFile("broken.bmp", "not a picture")}) {
    const Pixels shown = ShowWelcomeWith(path, &control);
    // Points near the top-left, the centre and the bottom-right of the control must match the
    // program picture.
    for (POINT at : {POINT{5, 5}, POINT{control.cx / 2, control.cy / 2}, POINT{control.cx - 3, control.cy - 3}})
      EXPECT_EQ(shown.At(at.x, at.y), program.At(at.x, at.y)) << path << " at " << at.x << "," << at.y;
  }
}

class LicenseTextTest : public FrameworkTest {
protected:
  // When focus is given, it is set to the page if the licence edit holds the focus and to null
  // otherwise. Every call must end with result::Next through the Yes button.
  std::string ShowLicense(const std::string& path, HWND* focus = nullptr) {
    package_.Config().SetVariable("License_Pathname", path);
    DialogFactoryOf<LicenseDialog> factory(package_.Config());
    std::string text;
    EXPECT_EQ(RunDriven(factory, kDialogLicense, nullptr,
                        [&](HWND page) {
                          text = ControlText(page, kControlEdit);
                          if (focus) *focus = FocusOf(page) == ::GetDlgItem(page, kControlEdit) ? page : nullptr;
                          Press(page, kControlLicenseYes);
                        }),
              result::Next);
    return text;
  }
  const std::string rtf_ = "{\\rtf1\\ansi Hello {\\b bold} world.\\par}";
};

TEST_F(LicenseTextTest, RtfNamesAreStreamedAsRichTextOthersAsPlainText) {
  HWND focus = nullptr;
  // The first 17 characters are the parsed RTF's text, "Hello bold world.", with no markup.
  EXPECT_EQ(ShowLicense(package_.WriteFile("License.rtf", rtf_), &focus).substr(0, 17), "Hello bold world.");
  EXPECT_NE(focus, nullptr) << "the licence page opens with the focus in the licence text";
  // A .txt name and an upper-case .RTF name both show the raw markup.
  EXPECT_EQ(ShowLicense(package_.WriteFile("License.txt", rtf_)).substr(0, 6), "{\\rtf1");
  EXPECT_EQ(ShowLicense(package_.WriteFile("License.RTF", rtf_)).substr(0, 6), "{\\rtf1");
}

TEST_F(LicenseTextTest, TextFileEndsAtItsEndOfFileByteAndMissingFileGivesNothing) {
  // The byte \x1A ends the text: "second line" shows, and what follows it does not.
  const std::string shown = ShowLicense(package_.WriteFile("License.txt", "first line\r\nsecond line\x1A hidden"));
  EXPECT_NE(shown.find("second line"), std::string::npos);
  EXPECT_EQ(shown.find("hidden"), std::string::npos);
  // A path to no file gives an empty licence, and the page still ends with Next.
  EXPECT_EQ(ShowLicense(package_.Folder() + "\\no-such-license.txt"), "");
}

TEST_F(LicenseTextTest, NoAsksAndResumeKeepsTheLicence) {
  package_.Config().SetVariable("License_Pathname", package_.WriteFile("License.txt", "Terms of use"));
  DialogFactoryOf<LicenseDialog> factory(package_.Config());
  const int result = RunDriven(factory, kDialogLicense, nullptr, [&](HWND page) {
    const DWORD thread = ::GetWindowThreadProcessId(page, nullptr);
    // The first No is answered with Resume, after which the licence text must still be there; the
    // second No is answered with Exit Setup, which ends the page with result::Exit.
    Press(page, kControlLicenseNo);
    HWND question = WaitForDialog(thread, page);
    ASSERT_NE(question, nullptr);
    Press(question, kControlResume);
    ASSERT_TRUE(WaitUntilGone(question));
    EXPECT_EQ(ControlText(page, kControlEdit).substr(0, 12), "Terms of use");
    Press(page, kControlLicenseNo);
    question = WaitForDialog(thread, page);
    ASSERT_NE(question, nullptr);
    Press(question, kControlExitSetup);
  });
  EXPECT_EQ(result, result::Exit);
}

}  // namespace
