// setup.exe under Wine, from outside: start-up reports, the command line,
// the run-before-install program, the background, the splash, the
// requirement messages and the closing actions. Where a script shows the
// finish page, the test answers it with Finish as it stands.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "installer_automation.h"
#include "ui/background_layout.h"
#include "ui/res/dialog_resources.h"

using namespace setup_gui;

namespace {

// Class names of setup.exe's main window and its splash; "#32770" is the system dialog class of
// message boxes and pages.
constexpr char kMainClass[] = "ZQSetup";
constexpr char kSplashClass[] = "ZQSetupSplash";
constexpr char kBoxClass[] = "#32770";
constexpr int kNotEnded = 0x7FFFFFFF;

// A script as sections of lines; written in section order.
using Script = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Each section becomes a "[name]" header followed by its lines, each ended with "\n", which
// WriteText turns into CR LF: {{"A", {"x=1"}}} gives "[A]\nx=1\n".
std::string ScriptText(const Script& script) {
  std::string text;
  for (const auto& [section, lines] : script) {
    text += "[" + section + "]\n";
    for (const std::string& line : lines) text += line + "\n";
  }
  return text;
}

// The smallest script the tests build on; ScriptNeedingARestart relies on SETUP_INFO being the
// second section.
Script BaseScript() {
  return {{"GENERAL_INFO", {"ProductName=Pixora"}}, {"SETUP_INFO", {"DefaultInstallationPath=%ProgramFiles%\\Pixora"}}};
}

// The finish page on, with the application check box on and checked: the
// closing step then starts the stand-in program, which leaves a marker.
void AddApplicationStart(Script& script, std::vector<std::string> dialogs = {}) {
  // FinishDialog=Yes is added after the caller's rows, so the splash or setup window rows a caller
  // passes end up in the same DIALOGS section.
  dialogs.push_back("FinishDialog=Yes");
  script.push_back({"DIALOGS", dialogs});
  script.push_back({"FINISH_DIALOG",
                    {"Show_RunApplication_CheckBox=Yes", "Show_RunApplication_Checked=Yes",
                     "Application_Pathname=%SourceDir%\\setup_test_program.exe touch %SourceDir%\\app-started.txt"}});
}

// Holds exactly the page texts whose absence the bad-language case reports, plus the title, the
// restart texts and the requirement messages with %1 for the Windows name; the tests compare box
// texts with these.
const char kLanguage[] =
    "[STRINGS]\n"
    "1=Pixora Setup\n"
    "10=Restart\n"
    "11=Restart Windows now?\n"
    "21=Pixora cannot be installed on %1.\n"
    "22=Pixora has not been tested on %1.\n"
    "[PROCESS_DIALOG]\n"
    "Cancel=Cancel\n"
    "[FINISH_DIALOG]\n"
    "Back=< &Back\n"
    "Finish=&Finish\n"
    "[EXIT_SETUP_DIALOG]\n"
    "Resume=&Resume\n"
    "Exit=&Exit\n";

// The wizard's finish page, when the run shows one, is answered with
// Finish as it stands; then the end of the run. The progress page ends by
// itself once its installation is done.
HWND PressFinishWhenShown(SetupRun& run, int timeoutMs = 60000) {
  HWND finish = nullptr;
  // Stops waiting when setup.exe ends without a finish page; only a page that was found is
  // pressed, and the return value tells the caller which happened.
  WaitUntil([&] { return !run.IsRunning() || (finish = run.FindDialog(kControlFinish)) != nullptr; }, timeoutMs);
  if (finish) PressButton(finish, kControlFinish);
  return finish;
}

int FinishAndWait(SetupRun& run, int timeoutMs = 60000) {
  // The finish wait and the exit wait each get the full timeout, so a run may take up to twice it.
  PressFinishWhenShown(run, timeoutMs);
  return run.WaitForExit(timeoutMs);
}

// Per-program settings key that Wine reads for setup.exe; the requirement tests write the reported
// Windows version under it.
constexpr char kWineAppDefaults[] = "Software\\Wine\\AppDefaults\\setup.exe";

class SetupGui : public testing::Test {
protected:
  void SetUp() override {
    // Wine reports its default Windows to setup.exe unless a test says else.
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kWineAppDefaults);
    // The language file is written before any script, so a test that wants it missing or broken
    // removes or overwrites it after SetUp.
    package_.WriteText("English.dat", kLanguage);
    // A real archive: one that cannot be read fails the installation.
    package_.CopyFromTestFolder("wizard_test.zip", "setup.zip");
    package_.CopyFromTestFolder("setup_test_program.exe");
  }
  void WriteScript(const Script& script) { package_.WriteText("Setup.ini", ScriptText(script)); }

  // A fixture member, so it outlives every SetupRun of the test body, which is ended before the
  // folder is removed.
  TestPackage package_;
};

// --- Start-up reports -----------------------------------------------------

struct MissingFileCase {
  const char* file;
  const char* text;
};

// Names the case by its file in test output, instead of the struct's bytes.
void PrintTo(const MissingFileCase& c, std::ostream* out) { *out << c.file; }

class SetupMissingFile : public SetupGui, public testing::WithParamInterface<MissingFileCase> {};

// Only the one removed file is missing; setup.exe reports it in an "Error" box before any main
// window appears, and ends with -1 once OK is pressed.
TEST_P(SetupMissingFile, IsReportedAndEndsWithMinusOne) {
  WriteScript(BaseScript());
  package_.Remove(GetParam().file);
  SetupRun run(package_);
  const HWND box = run.WaitForWindow(kBoxClass);
  ASSERT_NE(box, nullptr) << "no report";
  EXPECT_EQ(MessageBoxText(box), GetParam().text);
  EXPECT_EQ(WindowText(box), "Error");
  EXPECT_TRUE(run.Windows(kMainClass).empty());
  PressButton(box, IDOK);
  EXPECT_EQ(run.WaitForExit(), -1);
}

INSTANTIATE_TEST_SUITE_P(Files, SetupMissingFile,
                         testing::Values(MissingFileCase{"Setup.ini", "Can not open file: \"Setup.ini\""},
                                         MissingFileCase{"English.dat", "Can not open file: \"English.dat\""},
                                         MissingFileCase{"setup.zip", "File not found: \"setup.zip\""}));

// A language file that cannot label the pages is refused before any window,
// with its own exit code, naming the file and what it lacks.
struct BadLanguageCase {
  const char* name;
  std::string language;
  std::string text;
};

void PrintTo(const BadLanguageCase& c, std::ostream* out) { *out << c.name; }

class SetupBadLanguage : public SetupGui, public testing::WithParamInterface<BadLanguageCase> {};

// The script turns on the finish page and the application start, so a run that went past the bad
// language file would leave app-started.txt; exit code 2 and no marker show that setup stopped at
// the message.
TEST_P(SetupBadLanguage, IsRefusedBeforeAnyWindow) {
  Script script = BaseScript();
  AddApplicationStart(script);
  WriteScript(script);
  // Overwrites the good language file that SetUp wrote.
  package_.WriteBytes("English.dat", GetParam().language);
  SetupRun run(package_);
  const HWND box = run.WaitForWindow(kBoxClass);
  ASSERT_NE(box, nullptr) << "no message";
  EXPECT_EQ(MessageBoxText(box), GetParam().text);
  EXPECT_EQ(WindowText(box), "Error");
  EXPECT_TRUE(run.Windows(kMainClass).empty());
  EXPECT_EQ(run.FindDialog(kControlFinish), nullptr);
  PressButton(box, IDOK);
  EXPECT_EQ(run.WaitForExit(), 2);
  EXPECT_FALSE(FileExists(package_.Path("app-started.txt")));
}

const char kBadLanguageEnd[] =
    "\n\nSetup has changed nothing. Replace the file with a complete one and start Setup again.";

// The second case holds only the title string, so the message lists the Cancel, Back, Finish,
// Resume and Exit texts under their sections.
INSTANTIATE_TEST_SUITE_P(
    Files, SetupBadLanguage,
    testing::Values(BadLanguageCase{"empty", "",
                                    std::string("The language file \"English.dat\" is empty.") + kBadLanguageEnd},
                    BadLanguageCase{"no page texts", "[STRINGS]\r\n1=Pixora Setup\r\n",
                                    std::string("The language file \"English.dat\" lacks texts that the setup "
                                                "pages need:\n\n[PROCESS_DIALOG] Cancel\n[FINISH_DIALOG] Back, "
                                                "Finish\n[EXIT_SETUP_DIALOG] Resume, Exit") +
                                        kBadLanguageEnd}));

// --- Command line ---------------------------------------------------------

struct CommandLineCase {
  const char* name;
  std::string arguments;  // "<other>" stands for the other folder
  // Whether the application row should leave its marker; a dry run ("-i" in either case) must not.
  bool startsApplication;
  // Whether the marker should appear in the other package, the source folder that "-d" names.
  bool inOtherFolder;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << "arguments '" << c.arguments << "'"; }

class SetupCommandLine : public SetupGui, public testing::WithParamInterface<CommandLineCase> {};

// The application row's %SourceDir% follows "-d", so where the marker appears shows which folder
// setup.exe took as its source.
TEST_P(SetupCommandLine, DryRunAndSourceFolder) {
  Script script = BaseScript();
  AddApplicationStart(script);
  WriteScript(script);
  TestPackage other;
  other.CopyFromTestFolder("setup_test_program.exe");

  std::string arguments = GetParam().arguments;
  const std::size_t at = arguments.find("<other>");
  // 7 is the length of "<other>", which is replaced by the other folder in quotes, so it stays one
  // argument.
  if (at != std::string::npos) arguments.replace(at, 7, "\"" + other.Folder() + "\"");
  SetupRun run(package_, arguments);
  EXPECT_EQ(FinishAndWait(run), 0);

  // The two folders are swapped for `unexpected`: the marker must never appear in the folder that
  // is not the source.
  const std::string expected = (GetParam().inOtherFolder ? other : package_).Path("app-started.txt");
  const std::string unexpected = (GetParam().inOtherFolder ? package_ : other).Path("app-started.txt");
  if (GetParam().startsApplication) {
    EXPECT_TRUE(WaitUntil([&] { return FileExists(expected); })) << expected;
  } else {
    // The application would have been started before setup.exe ended; give
    // a started process the time it needs to write its marker.
    ::Sleep(500);
    EXPECT_FALSE(FileExists(expected));
  }
  EXPECT_FALSE(FileExists(unexpected));
}

// "d_last" gives "-d" with nothing after it and leaves the package as the source; "-x" and "-s"
// change nothing the test sees.
INSTANTIATE_TEST_SUITE_P(Arguments, SetupCommandLine,
                         testing::Values(CommandLineCase{"none", "", true, false},
                                         CommandLineCase{"dry_run", "-i", false, false},
                                         CommandLineCase{"dry_run_upper", "-I", false, false},
                                         CommandLineCase{"unknown_switch", "-x", true, false},
                                         CommandLineCase{"silent_switch", "-s", true, false},
                                         CommandLineCase{"source_folder", "-d <other>", true, true},
                                         CommandLineCase{"source_folder_upper", "-D <other> -S", true, true},
                                         CommandLineCase{"d_last", "-d", true, false}),
                         [](const testing::TestParamInfo<CommandLineCase>& param) {
                           // The case's name becomes the test's name suffix, which gtest needs as
                           // letters, digits and underscores.
                           return std::string(param.param.name);
                         });

// --- Application start through the shell --------------------------------------

// Without ".exe" (in lower case) in the path the application is opened
// through the shell, which passes no arguments: a batch file runs, and the
// stand-in program written in upper case starts in its viewer mode.
TEST_F(SetupGui, ApplicationWithoutLowerCaseExeIsOpenedThroughTheShell) {
  // The batch file writes its marker beside itself: %~dp0 is the batch file's own drive and
  // folder.
  package_.WriteText("start.bat", "@echo started> \"%~dp0bat-started.txt\"\n");
  // Each pathname gets its own run in the same package, with Setup.ini rewritten for it.
  for (const auto& [pathname, marker] :
       {std::pair<std::string, std::string>{"%SourceDir%\\start.bat", "bat-started.txt"},
        {"%SourceDir%\\SETUP_TEST_PROGRAM.EXE", "viewer-started.txt"}}) {
    Script script = BaseScript();
    script.push_back({"DIALOGS", {"FinishDialog=Yes"}});
    script.push_back(
        {"FINISH_DIALOG",
         {"Show_RunApplication_CheckBox=Yes", "Show_RunApplication_Checked=Yes", "Application_Pathname=" + pathname}});
    WriteScript(script);
    SetupRun run(package_);
    EXPECT_EQ(FinishAndWait(run), 0) << pathname;
    EXPECT_TRUE(WaitUntil([&] { return FileExists(package_.Path(marker)); })) << pathname;
  }
  package_.WriteText("viewer-release.txt", "done\n");
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(package_.Path("viewer-started.txt")); }));
}

// "-d" takes the next argument whatever it looks like: "-d -i" is no dry
// run, and the source folder is the relative folder "-i".
TEST_F(SetupGui, DashDTakesTheNextArgumentEvenWhenItLooksLikeASwitch) {
  // Made inside the package, which is setup.exe's current folder, so the relative "-i" resolves to
  // it.
  ASSERT_TRUE(::CreateDirectoryA(package_.Path("-i").c_str(), nullptr));
  // The `as` name carries the subfolder, so the copy lands in "-i".
  package_.CopyFromTestFolder("setup_test_program.exe", "-i\\setup_test_program.exe");
  // Only the source folder "-i" has the program the application row names.
  package_.Remove("setup_test_program.exe");
  Script script = BaseScript();
  script.push_back({"DIALOGS", {"FinishDialog=Yes"}});
  // The marker path is absolute, unlike %SourceDir%, so the marker lands in the package whichever
  // folder is the source.
  script.push_back(
      {"FINISH_DIALOG",
       {"Show_RunApplication_CheckBox=Yes", "Show_RunApplication_Checked=Yes",
        "Application_Pathname=%SourceDir%\\setup_test_program.exe touch " + package_.Path("app-started.txt")}});
  WriteScript(script);
  SetupRun run(package_, "-d -i");
  EXPECT_EQ(FinishAndWait(run), 0);
  EXPECT_TRUE(WaitUntil([&] { return FileExists(package_.Path("app-started.txt")); }));
}

// --- Run-before-install program -------------------------------------------

TEST_F(SetupGui, FailingRunBeforeInstallProgramExitsOneBeforeAnyWindow) {
  Script script = BaseScript();
  script.push_back(
      {"RUNAPPS", {"RunBeforeInstall=Yes", "BeforeInstall=%SetupDir%\\setup_test_program.exe,exit 3,,0,,2,"}});
  script.push_back({"DIALOGS", {"SetupWindow=Yes"}});
  WriteScript(script);
  SetupRun run(package_);
  bool sawWindow = false;
  // Polls until setup.exe ends, remembering whether any visible window of it showed on any poll in
  // between.
  WaitUntil([&] {
    sawWindow = sawWindow || !run.Windows().empty();
    return !run.IsRunning();
  });
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_FALSE(sawWindow);
}

// The same row with exit 0 lets the run go on to the finish page and start the application.
TEST_F(SetupGui, SucceedingRunBeforeInstallProgramLetsTheSetupGoOn) {
  Script script = BaseScript();
  script.push_back(
      {"RUNAPPS", {"RunBeforeInstall=Yes", "BeforeInstall=%SetupDir%\\setup_test_program.exe,exit 0,,0,,2,"}});
  AddApplicationStart(script);
  WriteScript(script);
  SetupRun run(package_);
  EXPECT_EQ(FinishAndWait(run), 0);
  EXPECT_TRUE(WaitUntil([&] { return FileExists(package_.Path("app-started.txt")); }));
}

// --- Libraries planted in the package folder -------------------------------

// Wine prefers its own libraries to one found on the search path; for the
// two programs of this test it is told to prefer a native one, as Windows
// would take it (per program, in the prefix's registry).
class PreferNativeRichEdit {
public:
  // Writes riched32 = "native,builtin" under each program's DllOverrides key; the size, taken with
  // sizeof, includes the terminating zero.
  PreferNativeRichEdit() {
    for (const char* program : kPrograms) {
      HKEY key = nullptr;
      const std::string path = std::string("Software\\Wine\\AppDefaults\\") + program + "\\DllOverrides";
      ::RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
      static const char kNativeFirst[] = "native,builtin";
      ::RegSetValueExA(key, "riched32", 0, REG_SZ, reinterpret_cast<const BYTE*>(kNativeFirst), sizeof kNativeFirst);
      ::RegCloseKey(key);
    }
  }
  // Each subkey is deleted before its parent, because RegDeleteKeyA does not remove a key that
  // still has subkeys.
  ~PreferNativeRichEdit() {
    for (const char* program : kPrograms) {
      const std::string path = std::string("Software\\Wine\\AppDefaults\\") + program;
      ::RegDeleteKeyA(HKEY_CURRENT_USER, (path + "\\DllOverrides").c_str());
      ::RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
    }
  }

private:
  // setup_test_program.exe is listed so that the control load below runs under the same override
  // as setup.exe.
  static constexpr const char* kPrograms[] = {"setup.exe", "setup_test_program.exe"};
};

// Shows first that a program started in the package folder does load the planted library; a full
// setup.exe run must then leave no library marker.
TEST_F(SetupGui, RichEditLibraryPlantedBesideSetupIsNotLoaded) {
  Script script = BaseScript();
  AddApplicationStart(script);
  WriteScript(script);
  // The source is a path relative to the test program's folder.
  package_.CopyFromTestFolder("planted\\RICHED32.DLL", "RICHED32.DLL");
  const std::string marker = package_.Path("planted-library-loaded.txt");
  // Set after the copy and before both runs, and undone when the test ends.
  PreferNativeRichEdit preferNative;

  // The plant works: a program that loads the library by name from this
  // folder gets it.
  {
    PROCESS_INFORMATION process{};
    const std::string program = package_.Path("setup_test_program.exe");
    const std::string commandLine = "\"" + program + "\" load RICHED32.DLL";
    ASSERT_TRUE(gui_automation::StartProcess(program, commandLine, package_.Folder(), process));
    ::WaitForSingleObject(process.hProcess, 20000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ASSERT_TRUE(FileExists(marker)) << "the planted library cannot be loaded; the test would prove nothing";
    // Removed, so that only a load by setup.exe could bring the marker back.
    package_.Remove("planted-library-loaded.txt");
  }

  SetupRun run(package_);
  EXPECT_EQ(FinishAndWait(run), 0);
  EXPECT_TRUE(WaitUntil([&] { return FileExists(package_.Path("app-started.txt")); }));
  // The application marker proves the run reached its end, so a missing library marker does not
  // just mean a run that stopped early.
  EXPECT_FALSE(FileExists(marker));
}

// --- Background and closing actions ---------------------------------------

const COLORREF kFrom = RGB(0xC0, 0x80, 0x20);
// Script colours are COLORREF values in hex with red in the low byte: ColorTo=0xF01000 is kTo, and
// "2080C0" is kFrom.
const COLORREF kTo = RGB(0x00, 0x10, 0xF0);
// The text colours that the background test writes as FFFFFF, 00FFFF and 00FF00.
const COLORREF kHeadingColour = RGB(255, 255, 255);
const COLORREF kSubheadingColour = RGB(255, 255, 0);
const COLORREF kFooterColour = RGB(0, 255, 0);

// Bounding box of the pixels of exactly `colour` in rows top to bottom-1; when none is found the
// box stays inverted, with right and bottom -1, which the test checks as "no heading".
RECT ExtentOf(const ScreenPixels& pixels, COLORREF colour, int top, int bottom) {
  RECT r{pixels.width, pixels.height, -1, -1};
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < pixels.width; ++x)
      if (pixels.At(x, y) == colour) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x);
        r.bottom = std::max<LONG>(r.bottom, y);
      }
  return r;
}

// The restart question, asked when a run needs a restart, holds setup at
// its end while the test looks at the background, then is answered No.
HWND WaitForRestartQuestion(SetupRun& run) {
  HWND question = nullptr;
  // Polls until a box with the restart text shows or setup.exe ends, so a run that never asks
  // gives null as soon as it is over.
  WaitUntil([&] {
    for (HWND box : run.Windows(kBoxClass))
      if (MessageBoxText(box) == "Restart Windows now?") question = box;
    return question != nullptr || !run.IsRunning();
  });
  return question;
}

Script ScriptNeedingARestart() {
  Script script = BaseScript();
  // Index 1 is BaseScript's SETUP_INFO; ForceRestart=Yes makes the run ask the restart question at
  // its end, which holds setup.exe there.
  script[1].second.push_back("ForceRestart=Yes");
  return script;
}

TEST_F(SetupGui, BackgroundShowsGradientAndThreeLines) {
  Script script = ScriptNeedingARestart();
  script.push_back({"DIALOGS", {"SetupWindow=Yes", "FinishDialog=Yes"}});
  // Heading3D should give a black shadow, and alignments 1 and 2 should centre the subheading and
  // right-align the footer, as the checks below expect.
  script.push_back(
      {"SETUP_WINDOW",
       {"WindowTitle=Pixora Setup", "GradientFill=Yes", "ColorFrom=2080C0", "ColorTo=0xF01000", "Heading=Pixora 1.2",
        "HeadingFont=Arial,-40,700,", "HeadingColor=FFFFFF", "Heading3D=Yes", "Subheading=Photo mosaic tool",
        "SubheadingFont=Arial,-20,400,", "SubheadingColor=00FFFF", "SubheadingAlignment=1", "Footer=Copyright Pixora",
        "FooterFont=Arial,-16,700,", "FooterColor=00FF00", "FooterAlignment=2"}});
  WriteScript(script);
  SetupRun run(package_);

  // The finish page is pressed first; the restart question then keeps the main window on screen
  // while its pixels are read.
  ASSERT_NE(PressFinishWhenShown(run), nullptr) << "no finish page";
  const HWND question = WaitForRestartQuestion(run);
  ASSERT_NE(question, nullptr) << "no restart question";
  const HWND main = run.WaitForWindow(kMainClass);
  ASSERT_NE(main, nullptr) << "no setup window";
  EXPECT_EQ(WindowText(main), "Pixora Setup");
  // Expected maximized, so the client area nearly fills the screen.
  EXPECT_TRUE(::GetWindowLongA(main, GWL_STYLE) & WS_MAXIMIZE);

  const RECT area = ClientAreaOnScreen(main);
  ScreenPixels shown;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // At least 300 rows, so that the top and bottom thirds searched below can hold the text lines.
  ASSERT_GT(height, 300);
  // Each row's expected colour comes from background::Background for this size and these colours;
  // each fill sets rows y to y+height-1, cut at the area's height.
  const auto fills = background::Background(width, height, true, kFrom, kTo);
  std::vector<COLORREF> expectedRows(static_cast<std::size_t>(height));
  for (const auto& fill : fills)
    for (int y = fill.y; y < fill.y + fill.height && y < height; ++y)
      expectedRows[static_cast<std::size_t>(y)] = fill.colour;
  // Column 5 carries no text; every row there is the background's.
  const bool painted = WaitUntil([&] {
    // Rereads until the whole column matches, because the window may still be painting.
    shown = ReadScreen(area);
    for (int y = 0; y < height; ++y)
      if (shown.At(5, y) != expectedRows[static_cast<std::size_t>(y)]) return false;
    return true;
  });
  // Saved whether or not the column matched, so a failing run leaves a picture to inspect.
  SaveBmp(shown, TestProgramFolder() + "\\setup-background.bmp");
  ASSERT_TRUE(painted) << "background rows differ; see setup-background.bmp";
  EXPECT_EQ(shown.At(5, 0), kFrom);
  // The last row must differ from the top, so a flat kFrom fill does not pass.
  EXPECT_NE(shown.At(5, height - 1), kFrom);

  // The heading and its shadow are sought in the top third, and the footer in the bottom third;
  // the black shadow must reach 3 pixels right of and below the white heading.
  const RECT heading = ExtentOf(shown, kHeadingColour, 0, height / 3);
  const RECT shadow = ExtentOf(shown, RGB(0, 0, 0), 0, height / 3);
  ASSERT_GE(heading.right, 0) << "no heading";
  EXPECT_GE(heading.left, 20);
  EXPECT_LE(heading.left, 26);
  EXPECT_GE(heading.top, 10);
  EXPECT_EQ(shadow.right, heading.right + 3);
  EXPECT_EQ(shadow.bottom, heading.bottom + 3);

  const RECT subheading = ExtentOf(shown, kSubheadingColour, 0, height / 3);
  ASSERT_GE(subheading.right, 0) << "no subheading";
  EXPECT_GT(subheading.top, heading.bottom);
  // A centred subheading: its middle column lies within 3 pixels of the area's middle.
  EXPECT_NEAR((subheading.left + subheading.right) / 2, width / 2, 3);

  const RECT footer = ExtentOf(shown, kFooterColour, height * 2 / 3, height);
  ASSERT_GE(footer.right, 0) << "no footer";
  // The footer's right edge lies 20 to 26 pixels in from the right, and its bottom 11 to 20 pixels
  // above the area's bottom.
  EXPECT_LE(footer.right, width - 20);
  EXPECT_GE(footer.right, width - 26);
  EXPECT_LE(footer.bottom, height - 11);
  EXPECT_GE(footer.bottom, height - 20);

  // Answering No lets the run end, with exit code 0 expected.
  PressButton(question, IDNO);
  EXPECT_EQ(run.WaitForExit(), 0);
}

// The readme and the application are opened by the desktop's shell, so
// they run as the user of the desktop rather than with setup's rights: the
// programs' parent is the shell's process, and the log says which way each
// went. Nothing tells setup when the shell's viewer ends, so setup does not
// wait for it.
TEST_F(SetupGui, ClosingOpensTheReadmeAndTheApplicationThroughTheDesktopShell) {
  Script script = BaseScript();
  script.push_back({"DIALOGS", {"FinishDialog=Yes"}});
  script.push_back({"FINISH_DIALOG",
                    {"Show_ViewReadme_CheckBox=Yes", "Show_ViewReadme_Checked=Yes",
                     "Readme_Pathname=%SourceDir%\\setup_test_program.exe", "Show_RunApplication_CheckBox=Yes",
                     "Show_RunApplication_Checked=Yes",
                     "Application_Pathname=%SourceDir%\\setup_test_program.exe touch %SourceDir%\\app-started.txt"}});
  WriteScript(script);
  const std::string log = package_.Path("closing.log");
  // -l names the log file, quoted so that it stays one argument.
  SetupRun run(package_, "-l \"" + log + "\"");
  EXPECT_EQ(FinishAndWait(run), 0);
  // Waits until the file holds exactly `text`, since the shell may start the programs after
  // setup.exe has ended.
  const auto written = [&](const char* name, const std::string& text) {
    return WaitUntil([&] { return ReadFileBytes(package_.Path(name)) == text; });
  };
  EXPECT_TRUE(written("viewer-started.txt", "viewing, started by explorer.exe\r\n"))
      << ReadFileBytes(package_.Path("viewer-started.txt"));
  EXPECT_TRUE(written("app-started.txt", "started by explorer.exe\r\n")) << ReadFileBytes(package_.Path("app-started.txt"));
  const std::string text = ReadFileBytes(log);
  EXPECT_NE(text.find("Readme opened through the desktop shell: " + package_.Path("setup_test_program.exe")),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Application started through the desktop shell: " + package_.Path("setup_test_program.exe")),
            std::string::npos)
      << text;
  // Releases the viewer that the readme row started, which then removes its marker before the
  // package goes.
  package_.WriteText("viewer-release.txt", "done\n");
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(package_.Path("viewer-started.txt")); }));
}

TEST_F(SetupGui, PlainBackgroundIsTheFromColour) {
  Script script = ScriptNeedingARestart();
  script.push_back({"DIALOGS", {"SetupWindow=Yes", "FinishDialog=Yes"}});
  script.push_back({"SETUP_WINDOW", {"GradientFill=No", "ColorFrom=0000FF"}});
  WriteScript(script);
  SetupRun run(package_);
  ASSERT_NE(PressFinishWhenShown(run), nullptr) << "no finish page";
  const HWND question = WaitForRestartQuestion(run);
  ASSERT_NE(question, nullptr) << "no restart question";
  const HWND main = run.WaitForWindow(kMainClass);
  ASSERT_NE(main, nullptr);
  const RECT area = ClientAreaOnScreen(main);
  // Sampled points inside the restart box are skipped, because the box covers part of the
  // background.
  RECT box{};
  ::GetWindowRect(question, &box);
  EXPECT_TRUE(WaitUntil([&] {
    const ScreenPixels shown = ReadScreen(area);
    // Every 7th row and 13th column is sampled; each must be ColorFrom 0000FF, which as a COLORREF
    // is pure red.
    for (int y = 0; y < shown.height; y += 7)
      for (int x = 0; x < shown.width; x += 13) {
        const POINT at{area.left + x, area.top + y};
        if (!::PtInRect(&box, at) && shown.At(x, y) != RGB(255, 0, 0)) return false;
      }
    return true;
  }));
  PressButton(question, IDNO);
  EXPECT_EQ(run.WaitForExit(), 0);
}

// --- Splash ----------------------------------------------------------------

std::string SplashBmp(int width, int height) {
  // Builds an uncompressed 24-bit BMP in memory: 54 header bytes (14 for the file, 40 for the
  // info), then rows padded to four bytes, with every pixel the same colour.
  const int stride = (width * 3 + 3) & ~3;
  std::string bytes(54 + static_cast<std::size_t>(stride) * height, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  // A positive height stores the rows bottom-up; with every pixel alike, their order does not
  // matter.
  put32(22, static_cast<std::uint32_t>(height));
  // Offsets 26 and 28 hold the plane count and the bits per pixel; their high bytes stay zero from
  // the fill.
  bytes[26] = 1;
  bytes[28] = 24;
  put32(38, 3780);
  put32(42, 3780);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
      bytes[at] = 0x30;  // blue
      bytes[at + 1] = static_cast<char>(0xA0);
      bytes[at + 2] = 0x10;  // red
    }
  return bytes;
}

struct SplashCase {
  const char* name;
  const char* duration;  // null: no duration key
  // How long the splash should show: an empty or zero duration gives 2000 ms.
  int expectedMs;
};

void PrintTo(const SplashCase& c, std::ostream* out) {
  *out << "duration " << (c.duration ? c.duration : "(none)") << ", expected " << c.expectedMs << " ms";
}

class SetupSplash : public SetupGui, public testing::WithParamInterface<SplashCase> {};

TEST_P(SetupSplash, ShowsCentredForItsDurationBeforeTheWizard) {
  package_.WriteBytes("splash.bmp", SplashBmp(400, 300));
  Script script = BaseScript();
  AddApplicationStart(script, {"SplashWindow=Yes", "SetupWindow=Yes"});
  std::vector<std::string> splash{"Bitmap_Pathname=%SetupDir%\\splash.bmp"};
  if (GetParam().duration) splash.push_back(std::string("Bitmap_Duration=") + GetParam().duration);
  script.push_back({"SPLASH_WINDOW", splash});
  WriteScript(script);

  SetupRun run(package_);
  const HWND splashWindow = run.WaitForWindow(kSplashClass);
  ASSERT_NE(splashWindow, nullptr) << "no splash";
  // Taken when the test first sees the splash, which may be after it appeared; the lower bound
  // below allows 400 ms for that.
  const DWORD shownAt = ::GetTickCount();
  const RECT area = ClientAreaOnScreen(splashWindow);
  EXPECT_EQ(area.right - area.left, 400);
  EXPECT_EQ(area.bottom - area.top, 300);
  RECT frame{};
  ::GetWindowRect(splashWindow, &frame);
  // Centred by integer halving: a frame 406 wide on a screen 1024 wide must start at (1024-406)>>1
  // = 309.
  EXPECT_EQ(frame.left, (::GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) >> 1);
  EXPECT_EQ(frame.top, (::GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) >> 1);
  // The middle pixel of the 400 by 300 picture must show its colour, the bytes 0x30, 0xA0, 0x10
  // read as RGB(0x10, 0xA0, 0x30).
  EXPECT_TRUE(WaitUntil([&] { return ReadScreen(area).At(200, 150) == RGB(0x10, 0xA0, 0x30); }, 3000));
  // Checked while the splash still shows: the main window must wait for it.
  EXPECT_TRUE(run.Windows(kMainClass).empty()) << "the wizard started during the splash";

  // Allows 5 s beyond the expected time for the splash to hide, then accepts 400 ms early to 1500
  // ms late: for "three" that is 2600 to 4500 ms.
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(splashWindow); }, GetParam().expectedMs + 5000));
  const int shownMs = static_cast<int>(::GetTickCount() - shownAt);
  EXPECT_GE(shownMs, GetParam().expectedMs - 400);
  EXPECT_LE(shownMs, GetParam().expectedMs + 1500);
  EXPECT_EQ(FinishAndWait(run), 0);
  EXPECT_TRUE(WaitUntil([&] { return FileExists(package_.Path("app-started.txt")); }));
}

INSTANTIATE_TEST_SUITE_P(Durations, SetupSplash,
                         testing::Values(SplashCase{"empty", "", 2000}, SplashCase{"zero", "0", 2000},
                                         SplashCase{"three", "3", 3000}),
                         [](const testing::TestParamInfo<SplashCase>& param) { return std::string(param.param.name); });

TEST_F(SetupGui, MissingSplashPictureStartsTheWizardAtOnce) {
  Script script = BaseScript();
  AddApplicationStart(script, {"SplashWindow=Yes"});
  script.push_back({"SPLASH_WINDOW", {"Bitmap_Pathname=%SetupDir%\\missing.bmp", "Bitmap_Duration=10"}});
  WriteScript(script);
  SetupRun run(package_);
  bool sawSplash = false;
  // Polls for the whole run; the splash class must never appear, even though a 10-second duration
  // is asked for.
  WaitUntil([&] {
    sawSplash = sawSplash || !run.Windows(kSplashClass).empty();
    return !run.IsRunning();
  });
  // Answers the finish page if one shows, allowing 5 s for each wait.
  EXPECT_EQ(FinishAndWait(run, 5000), 0);
  EXPECT_FALSE(sawSplash);
}

// --- Requirements ------------------------------------------------------------

// Which Windows Wine reports to setup.exe, set per program in the prefix.
class ReportedWindows {
public:
  // Sets the Windows version that Wine reports to setup.exe; the value's size includes the
  // terminating zero, and the destructor deletes the whole key, as SetUp also does.
  explicit ReportedWindows(const char* version) {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, kWineAppDefaults, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    ::RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                     static_cast<DWORD>(std::strlen(version) + 1));
    ::RegCloseKey(key);
  }
  ~ReportedWindows() { ::RegDeleteKeyA(HKEY_CURRENT_USER, kWineAppDefaults); }
};

struct RequirementCase {
  const char* name;
  const char* wineVersion;
  std::vector<std::string> requirements;
  const char* expectedText;  // null: no message box
  // Whether the message stops the setup: then no page, and so no application start, may follow it.
  bool stops;
};

void PrintTo(const RequirementCase& c, std::ostream* out) { *out << c.name << " on " << c.wineVersion; }

class SetupRequirements : public SetupGui, public testing::WithParamInterface<RequirementCase> {};

// A message, when one is expected, comes before any page, with the product title as its caption
// and no owner window.
TEST_P(SetupRequirements, MessageNamesTheReportedWindows) {
  const RequirementCase& c = GetParam();
  ReportedWindows reported(c.wineVersion);
  Script script = BaseScript();
  script.push_back({"SYSTEM_REQUIREMENTS", c.requirements});
  AddApplicationStart(script);
  WriteScript(script);
  SetupRun run(package_);
  if (c.expectedText) {
    const HWND box = run.WaitForWindow(kBoxClass);
    ASSERT_NE(box, nullptr) << "no requirement message";
    EXPECT_EQ(MessageBoxText(box), c.expectedText);
    EXPECT_EQ(WindowText(box), "Pixora Setup");
    EXPECT_EQ(::GetWindow(box, GW_OWNER), nullptr);
    EXPECT_FALSE(FileExists(package_.Path("app-started.txt")));
    PressButton(box, IDOK);
  }
  // After a stopping message there is no finish page, so FinishAndWait only waits for the exit; 0
  // is expected either way.
  EXPECT_EQ(FinishAndWait(run), 0);
  if (c.stops) {
    ::Sleep(500);
    EXPECT_FALSE(FileExists(package_.Path("app-started.txt"))) << "a page was shown after the error";
  } else {
    EXPECT_TRUE(WaitUntil([&] { return FileExists(package_.Path("app-started.txt")); }));
  }
}

// Without AbortInstallation=Yes, a refused Windows only warns (as with Windows98=No), and an empty
// list still warns on XP; NT 4 allowed by its row, AnyWindows and a later Windows pass with no
// message.
INSTANTIATE_TEST_SUITE_P(
    Versions, SetupRequirements,
    testing::Values(
        RequirementCase{"win98_warning", "win98", {"Windows98=No"}, "Pixora has not been tested on Windows 98.", false},
        RequirementCase{"winxp_warning_by_default", "winxp", {}, "Pixora has not been tested on Windows XP.", false},
        RequirementCase{
            "win2k_abort", "win2k", {"AbortInstallation=Yes"}, "Pixora cannot be installed on Windows 2000.", true},
        RequirementCase{"nt4_allowed", "nt40", {"WindowsNT4=Yes", "AbortInstallation=Yes"}, nullptr, false},
        RequirementCase{"any_windows", "win95", {"AnyWindows=Yes", "AbortInstallation=Yes"}, nullptr, false},
        RequirementCase{"later_windows_pass", "win7", {"AbortInstallation=Yes"}, nullptr, false}),
    [](const testing::TestParamInfo<RequirementCase>& param) { return std::string(param.param.name); });

}  // namespace
