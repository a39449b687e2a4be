// The wizard pages and prompts, worked as a user would: what each shows,
// what each answer does, and what it leaves in SetupConfig.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "dialog_test_support.h"
#include "page_factories.h"
#include "support/file_exception.h"
#include "support/free_disk_space.h"
#include "ui/prompts.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"
#include "ui/wizard_pages_folders.h"
#include "ui/wizard_pages_install.h"
#include "ui/wizard_pages_intro.h"

namespace {

// Builds the page's factory with DialogFactoryOf on the given config and runs the dialog with no
// owner window. It hands the dialog's window to the driver and returns the dialog's end code.
template <typename Page>
int RunPage(SetupConfig& config, int resource, const std::function<void(HWND)>& driver) {
  DialogFactoryOf<Page> factory(config);
  return RunDriven(factory, resource, nullptr, driver);
}

// Works like RunPage, but for the file-in-use prompt, whose factory also takes the path the prompt
// is to name.
int RunInUsePrompt(SetupConfig& config, const std::string& path, const std::function<void(HWND)>& driver) {
  InUseDialogFactory factory(config, path);
  return RunDriven(factory, kDialogInUse, nullptr, driver);
}

// Runs the progress dialog with the given worker starter.
int RunProgress(SetupConfig& config, InstallWorkerStarter starter, const std::function<void(HWND)>& driver) {
  // The starter is moved into the factory. An empty starter makes the dialog end without showing,
  // which the first case of ProgressDialogEndsWithTheWorkersWord relies on.
  ProcessDialogFactory factory(config, std::move(starter));
  return RunDriven(factory, kDialogProcess, nullptr, driver);
}

// gtest makes a new fixture for each test, so each test gets its own TestPackage and variables set
// in one test do not reach another.
class PagesTest : public testing::Test {
protected:
  SetupConfig& Config() { return package_.Config(); }
  TestPackage package_;
};

TEST_F(PagesTest, LanguagePageListsInOrderAndSwitchesOnlyToAnotherLanguage) {
  // The current language again: nothing is read anew, so a text set by
  // hand stays.
  Config().SetVariable("WelcomeTitle", "kept");
  // Selecting the language that is already current: Next ends the page, and "kept" surviving shows
  // the language file was not read again.
  EXPECT_EQ(RunPage<LanguageDialog>(
                Config(), kDialogLanguage,
                [](HWND page) {
                  EXPECT_EQ(ListItems(page, kControlList), (std::vector<std::string>{"English", "Chinese"}));
                  EXPECT_EQ(ListSelection(page, kControlList), 0);
                  Press(page, kControlNext);
                }),
            result::Next);
  EXPECT_EQ(Config().GetVariable("WelcomeTitle"), "kept");

  // Choosing the second item, Chinese, switches the language: the variables are refilled from the
  // Chinese file and CHARSET changes with it.
  EXPECT_EQ(RunPage<LanguageDialog>(Config(), kDialogLanguage,
                                    [](HWND page) {
                                      SelectListItem(page, kControlList, 1);
                                      Press(page, kControlNext);
                                    }),
            result::Next);
  EXPECT_EQ(Config().GetVariable("DefaultSetupLanguage"), "Chinese");
  EXPECT_EQ(Config().GetVariable("WelcomeTitle"), "\xBB\xB6\xD3\xAD");  // 欢迎 in code page 936
  EXPECT_EQ(Config().GetVariable("CHARSET"), "134");

  // Back on the language page, the new language is the selected one.
  RunPage<LanguageDialog>(Config(), kDialogLanguage, [](HWND page) {
    // The list opens on the item of DefaultSetupLanguage, now index 1, rather than always on the
    // first item.
    EXPECT_EQ(ListSelection(page, kControlList), 1);
    Press(page, kControlNext);
  });
}

TEST_F(PagesTest, WelcomePageHasBackOnlyAfterTheLanguagePage) {
  // DlgLanguageDialog says whether the language page came before this one. With No there is
  // nowhere to go back to, so Back is hidden.
  Config().SetVariable("DlgLanguageDialog", "No");
  RunPage<WelcomeDialog>(Config(), kDialogWelcome, [](HWND page) {
    EXPECT_FALSE(IsVisible(page, kControlBack));
    Press(page, kControlNext);
  });
  Config().SetVariable("DlgLanguageDialog", "Yes");
  // With a language page before it, Back is shown and ends the page with result::Back.
  EXPECT_EQ(RunPage<WelcomeDialog>(Config(), kDialogWelcome,
                                   [](HWND page) {
                                     EXPECT_TRUE(IsVisible(page, kControlBack));
                                     Press(page, kControlBack);
                                   }),
            result::Back);
}

TEST_F(PagesTest, ReadmePageOpensWithTheFocusOnNext) {
  // WriteFile gives back the path of the file it wrote, and Readme_Pathname points the page at
  // that file.
  Config().SetVariable("Readme_Pathname", package_.WriteFile("Readme.txt", "Read me first."));
  RunPage<ReadmeDialog>(Config(), kDialogReadme, [](HWND page) {
    EXPECT_EQ(FocusOf(page), ::GetDlgItem(page, kControlNext));
    // Only the first 14 characters, the length of "Read me first.", are compared, so anything
    // after the file's text does not matter.
    EXPECT_EQ(ControlText(page, kControlEdit).substr(0, 14), "Read me first.");
    Press(page, kControlNext);
  });
}

TEST_F(PagesTest, UserInformationStartsEmptyEveryTime) {
  // The page is shown twice on one config. The second showing must again start with empty fields,
  // although text was typed and Next pressed the first time.
  for (int showing = 0; showing < 2; ++showing) {
    RunPage<UserInfoDialog>(Config(), kDialogUserInfo, [](HWND page) {
      EXPECT_EQ(FocusOf(page), ::GetDlgItem(page, kControlEdit)) << "ready for the name";
      for (int field : {kControlEdit, kControlUserCompany, kControlUserSerial}) {
        EXPECT_EQ(ControlText(page, field), "");
        TypeInto(page, field, "typed");
      }
      Press(page, kControlNext);
    });
  }
}

// The destination page against the real free space of the drive.
TEST_F(PagesTest, DestinationPageComparesTheRequiredSpaceWithTheFreeSpace) {
  // The default AppDir is read once and set back with SetAppDir before each case, so every case
  // starts from the same folder.
  const std::string appDir = Config().GetVariable("AppDir");
  const std::uint32_t free = FreeDiskSpaceKB(appDir);
  // Free space above 2 KB makes free / 2 at least 1, so the third case differs from the "0" case.
  // With free = 1, free / 2 would be 0 and the space lines would be hidden.
  ASSERT_GT(free, 2u);
  // required is the RequiredDiskSpace text, shown is whether the space lines appear, and
  // nextEnabled is whether Next can be pressed. "0" and empty hide the lines; half of free fits;
  // double does not fit and disables Next. The doubled value is clamped to 4294967295 to stay in
  // 32 bits, e.g. free 3000000000 KB gives 4294967295.
  struct Case {
    std::string required;
    bool shown;
    bool nextEnabled;
  };
  // Halves and doubles: the free space may change a little while the test
  // runs.
  for (const Case& c : {Case{"0", false, true}, Case{"", false, true}, Case{std::to_string(free / 2), true, true},
                        Case{std::to_string(std::min<std::uint64_t>(free * 2ull, 0xFFFFFFFFull)), true, false}}) {
    // SCOPED_TRACE adds the case's value to every failure reported inside this loop pass.
    SCOPED_TRACE("RequiredDiskSpace " + c.required);
    Config().SetVariable("RequiredDiskSpace", c.required);
    Config().SetAppDir(appDir);
    // Read just before the page opens, so the page's own reading lies between this reading and
    // freeAfter.
    const double freeBefore = FreeDiskSpaceKB(appDir);
    RunPage<TargetDirDialog>(Config(), kDialogTargetDir, [&](HWND page) {
      EXPECT_EQ(ControlText(page, kControlEdit), appDir);
      for (int id : {kControlText5, kControlRequiredSpace, kControlText7, kControlAvailableSpace})
        EXPECT_EQ(IsVisible(page, id), c.shown) << id;
      EXPECT_EQ(IsEnabled(page, kControlNext), c.nextEnabled);
      if (c.shown) {
        // The page shows the required space as given, followed by " KB", e.g. "1500 KB" for
        // "1500".
        EXPECT_EQ(ControlText(page, kControlRequiredSpace), c.required + " KB");
        const std::string available = ControlText(page, kControlAvailableSpace);
        ASSERT_GT(available.size(), 3u);
        EXPECT_EQ(available.substr(available.size() - 3), " KB");
        // Other programs write to the same disk meanwhile: the page read
        // the free space between the two readings here.
        const double shownKB = std::stod(available);
        const double freeAfter = FreeDiskSpaceKB(appDir);
        // Allows 0.1 % beyond the two readings on each side. Readings of 1000000 and 1000500 KB
        // accept 999000 up to 1001500.5.
        EXPECT_GE(shownKB, std::min(freeBefore, freeAfter) * 0.999);
        EXPECT_LE(shownKB, std::max(freeBefore, freeAfter) * 1.001);
      }
      // Every case ends with Back, so no folder is kept from the page; SetAppDir sets the start
      // folder again for the next case.
      Press(page, kControlBack);
    });
  }
}

TEST_F(PagesTest, DestinationPageKeepsATypedFolderOnlyGoingForward) {
  // Kept to check that the final Back sets AppDir to this default, not to the folder stored by the
  // earlier Next.
  const std::string defaultPath = Config().GetVariable("DefaultInstallationPath");
  EXPECT_EQ(RunPage<TargetDirDialog>(Config(), kDialogTargetDir,
                                     [](HWND page) {
                                       // An empty folder: Next does nothing.
                                       TypeInto(page, kControlEdit, "");
                                       // PressAndWait lets Next be handled before the visibility
                                       // check, so the check sees the page as it is after the
                                       // refused Next.
                                       PressAndWait(page, kControlNext);
                                       EXPECT_TRUE(::IsWindowVisible(page));
                                       TypeInto(page, kControlEdit, "C:\\Tools\\Pixora");
                                       Press(page, kControlNext);
                                     }),
            result::Next);
  // Next stores the typed folder as AppDir.
  EXPECT_EQ(Config().GetVariable("AppDir"), "C:\\Tools\\Pixora");

  EXPECT_EQ(RunPage<TargetDirDialog>(Config(), kDialogTargetDir,
                                     [](HWND page) {
                                       // The second showing opens on the folder stored by the
                                       // first Next.
                                       EXPECT_EQ(ControlText(page, kControlEdit), "C:\\Tools\\Pixora");
                                       TypeInto(page, kControlEdit, "C:\\Elsewhere");
                                       Press(page, kControlBack);
                                     }),
            result::Back);
  // Back drops the typed folder and also the one stored before: AppDir falls back to
  // DefaultInstallationPath.
  EXPECT_EQ(Config().GetVariable("AppDir"), defaultPath);
}

// Folders made in the current user's Programs folder for one test.
class ProgramsFolderEntries {
public:
  // SHGetSpecialFolderPathA with TRUE creates the Programs folder if it is missing. The entries
  // are then made directly in it.
  ProgramsFolderEntries() {
    char programs[MAX_PATH] = {};
    ::SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAMS, TRUE);
    root_ = programs;
    // "alpha suite" sorts before "Zeta Tools" only when case is ignored, since 'Z' comes before
    // 'a' in plain byte order. ".hidden" starts with a dot.
    for (const char* folder : {"Zeta Tools", "alpha suite", ".hidden"}) {
      ::CreateDirectoryA((root_ + "\\" + folder).c_str(), nullptr);
      folders_.push_back(root_ + "\\" + folder);
    }
    file_ = root_ + "\\A file.lnk";
    // An empty file placed among the folders, to show that files are not listed.
    HANDLE made = ::CreateFileA(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ::CloseHandle(made);
  }
  // RemoveDirectoryA removes only empty folders, and these are empty as made here.
  ~ProgramsFolderEntries() {
    for (const std::string& folder : folders_) ::RemoveDirectoryA(folder.c_str());
    ::DeleteFileA(file_.c_str());
  }

private:
  // The user's Programs folder, as returned by the shell above.
  std::string root_;
  std::vector<std::string> folders_;
  std::string file_;
};

TEST_F(PagesTest, ProgramFolderPageListsTheStartMenuFoldersSorted) {
  ProgramsFolderEntries entries;
  EXPECT_EQ(RunPage<ProgramGroupDialog>(Config(), kDialogProgramGroup,
                                        [](HWND page) {
                                          EXPECT_EQ(ControlText(page, kControlEdit), "Pixora");
                                          const std::vector<std::string> items = ListItems(page, kControlList);
                                          // Gives the name's position in the list, or the list's
                                          // size when the name is absent. So less than count means
                                          // listed, and equal to count means left out.
                                          auto at = [&](const char* name) {
                                            return std::find(items.begin(), items.end(), name) - items.begin();
                                          };
                                          const auto count = static_cast<long>(items.size());
                                          EXPECT_LT(at("alpha suite"), count);
                                          EXPECT_LT(at("Zeta Tools"), count);
                                          EXPECT_LT(at("alpha suite"), at("Zeta Tools"));
                                          EXPECT_EQ(at(".hidden"), count) << "dot-folders are left out";
                                          EXPECT_EQ(at("A file.lnk"), count) << "files are left out";
                                          // Checks the whole list is in lstrcmpiA order, which
                                          // ignores case.
                                          EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](auto& a, auto& b) {
                                            return ::lstrcmpiA(a.c_str(), b.c_str()) < 0;
                                          }));
                                          SelectListItem(page, kControlList, static_cast<int>(at("Zeta Tools")));
                                          // WaitUntil polls until the edit holds the selected
                                          // name, so the check below does not race the page's
                                          // update of the edit.
                                          WaitUntil([&] { return ControlText(page, kControlEdit) == "Zeta Tools"; });
                                          EXPECT_EQ(ControlText(page, kControlEdit), "Zeta Tools");
                                          Press(page, kControlNext);
                                        }),
            result::Next);
  // Next stores the edit's text as OutputProgramGroup.
  EXPECT_EQ(Config().GetVariable("OutputProgramGroup"), "Zeta Tools");

  EXPECT_EQ(RunPage<ProgramGroupDialog>(Config(), kDialogProgramGroup,
                                        [](HWND page) {
                                          TypeInto(page, kControlEdit, "");
                                          // With an empty name, Next is refused and the page stays
                                          // open.
                                          PressAndWait(page, kControlNext);  // empty: stays
                                          EXPECT_TRUE(::IsWindowVisible(page));
                                          Press(page, kControlBack);
                                        }),
            result::Back);
  // Back sets OutputProgramGroup back to the name the page opened with, not to the "Zeta Tools"
  // stored before.
  EXPECT_EQ(Config().GetVariable("OutputProgramGroup"), "Pixora");
}

TEST_F(PagesTest, IconOptionsSetTheirVariablesOnEachClick) {
  RunPage<IconOptionsDialog>(Config(), kDialogIconOptions, [](HWND page) {
    // Both questions default to Yes on the first showing.
    EXPECT_TRUE(IsChecked(page, kControlDesktopYes));
    EXPECT_TRUE(IsChecked(page, kControlQuickLaunchYes));
    // PressAndWait makes sure the click is handled before the radio states are read.
    PressAndWait(page, kControlDesktopNo);
    EXPECT_TRUE(IsChecked(page, kControlDesktopNo));
    EXPECT_FALSE(IsChecked(page, kControlDesktopYes));
    EXPECT_TRUE(IsChecked(page, kControlQuickLaunchYes)) << "the two questions are separate groups";
    // No and then Yes: the last click decides. Each click sets its variable, so the values stand
    // even though the page ends with Back.
    Press(page, kControlQuickLaunchNo);
    Press(page, kControlQuickLaunchYes);
    Press(page, kControlBack);
  });
  EXPECT_EQ(Config().GetVariable("CreateDesktopIcon"), "No");
  EXPECT_EQ(Config().GetVariable("CreateQuickLaunchIcon"), "Yes");

  // Shown again: Yes is checked while the variable still holds No.
  Config().SetVariable("AddCreateDesktopIconOption", "No");
  // AddCreateDesktopIconOption = No hides the desktop question. Its Yes button is checked, yet
  // CreateDesktopIcon keeps "No" from the first showing, even after Next.
  RunPage<IconOptionsDialog>(Config(), kDialogIconOptions, [](HWND page) {
    EXPECT_TRUE(IsChecked(page, kControlDesktopYes));
    for (int id : {kControlText2, kControlDesktopYes, kControlDesktopNo}) EXPECT_FALSE(IsVisible(page, id)) << id;
    for (int id : {kControlText3, kControlQuickLaunchYes, kControlQuickLaunchNo})
      EXPECT_TRUE(IsVisible(page, id)) << id;
    Press(page, kControlNext);
  });
  EXPECT_EQ(Config().GetVariable("CreateDesktopIcon"), "No");
}

TEST_F(PagesTest, StartPageSumsUpTheChoices) {
  Config().SetAppDir("C:\\Program Files\\App");
  Config().SetOutputProgramGroup("App");
  RunPage<StartDialog>(Config(), kDialogStart, [&](HWND page) {
    // The summary is StartEText1, the folder indented by two spaces, a blank line, StartEText2,
    // then the group indented, all joined with CR LF.
    EXPECT_EQ(ControlText(page, kControlEdit), Config().GetVariable("StartEText1") +
                                                   "\r\n  C:\\Program Files\\App\r\n\r\n" +
                                                   Config().GetVariable("StartEText2") + "\r\n  App");
    Press(page, kControlNext);
  });
}

TEST_F(PagesTest, ProgressDialogEndsWithTheWorkersWord) {
  // No worker starter: nothing to do, the dialog ends by itself.
  ProcessDialogFactory factory(Config(), {});
  EXPECT_EQ(RunExpectingNoDialog(factory, kDialogProcess, nullptr), result::Next);

  // A run taken back ends the wizard with its own word: cancelled or failed.
  EXPECT_EQ(RunProgress(Config(), &StartNoWorker, [](HWND d) { PostCommand(d, command::InstallAborted); }),
            result::InstallCancelled);
  // InstallFailed from the worker becomes result::InstallFailed, while InstallAborted above
  // becomes result::InstallCancelled.
  EXPECT_EQ(RunProgress(Config(), &StartNoWorker, [](HWND d) { PostCommand(d, command::InstallFailed); }),
            result::InstallFailed);
  EXPECT_EQ(RunProgress(Config(), &StartNoWorker,
                        [](HWND d) {
                          // Cancel opens a question owned by the progress dialog on the same
                          // thread. Exit Setup there ends the run as cancelled.
                          Press(d, IDCANCEL);
                          const HWND question = WaitForDialog(::GetWindowThreadProcessId(d, nullptr), d);
                          ASSERT_NE(question, nullptr);
                          Press(question, kControlExitSetup);
                        }),
            result::InstallCancelled);
}

TEST_F(PagesTest, ProgressDialogHandsItsControlsToTheStarterItWasGiven) {
  struct Seen {
    HWND dialog = nullptr;
    SetupConfigCore* config = nullptr;
    int total = 0;
    int item = 0;
    int status = 0;
  } seen;
  // The starter records what it was given and returns true, as a started worker would.
  const InstallWorkerStarter starter = [&seen](HWND dialog, SetupConfigCore& config, HWND totalBar, HWND itemBar,
                                               HWND statusText) {
    // Control ids are stored instead of handles, so they can be compared with the resource ids
    // below.
    seen = {dialog, &config, ::GetDlgCtrlID(totalBar), ::GetDlgCtrlID(itemBar), ::GetDlgCtrlID(statusText)};
    return true;
  };
  HWND shown = nullptr;
  EXPECT_EQ(RunProgress(Config(), starter,
                        [&shown](HWND d) {
                          shown = d;
                          // InstallDone ends the dialog with result::Next.
                          PostCommand(d, command::InstallDone);
                        }),
            result::Next);
  EXPECT_EQ(seen.dialog, shown);
  EXPECT_EQ(seen.config, &Config());
  EXPECT_EQ(seen.total, kControlTotalProgress);
  EXPECT_EQ(seen.item, kControlItemProgress);
  EXPECT_EQ(seen.status, kControlStatusText);
}

TEST_F(PagesTest, FinishPageHandsOnTheCheckBoxesAndIgnoresEsc) {
  // The default script with the readme box hidden; the run box stays unchecked.
  TestPackage package(
      ReplaceLine(ReplaceLine(DefaultScript(), "Show_ViewReadme_CheckBox=Yes", "Show_ViewReadme_CheckBox=No"),
                  "Show_RunApplication_Checked=No", "Show_RunApplication_Checked=No"));
  SetupConfig& config = package.Config();
  EXPECT_EQ(RunPage<FinishDialog>(config, kDialogFinish,
                                  [](HWND page) {
                                    EXPECT_FALSE(IsVisible(page, kControlViewReadme));
                                    EXPECT_TRUE(IsVisible(page, kControlRunApplication));
                                    EXPECT_FALSE(IsChecked(page, kControlRunApplication));
                                    // Back is disabled on the last page.
                                    EXPECT_FALSE(IsEnabled(page, kControlBack));
                                    // Esc and the close button are queued before Finish:
                                    // had they ended the page, Finish would not.
                                    PressKey(page, VK_ESCAPE);
                                    CloseFromTitleBar(page);
                                    // Clicking the run box checks it; Finish then hands both
                                    // boxes' states to the config.
                                    Press(page, kControlRunApplication);
                                    Press(page, kControlFinish);
                                  }),
            result::Next);
  // ViewReadmeChosen is false because its box was hidden.
  EXPECT_FALSE(config.ViewReadmeChosen());
  EXPECT_TRUE(config.RunApplicationChosen());

  // The default script: readme box shown and checked, run box unchecked.
  EXPECT_EQ(RunPage<FinishDialog>(Config(), kDialogFinish,
                                  [](HWND page) {
                                    EXPECT_TRUE(IsChecked(page, kControlViewReadme));
                                    EXPECT_FALSE(IsChecked(page, kControlRunApplication));
                                    // Enter ends the page with result::Next, the same as Finish.
                                    PressKey(page, VK_RETURN);
                                  }),
            result::Next);
  EXPECT_TRUE(Config().ViewReadmeChosen());
  EXPECT_FALSE(Config().RunApplicationChosen());
}

TEST_F(PagesTest, FinishPageNamesTheListOfItemsThatWereNotInstalled) {
  // FinishText2 as the language file has it, with nothing about a log.
  const std::string plain = Config().GetVariable("FinishText2");
  std::string shown;
  RunPage<FinishDialog>(Config(), kDialogFinish, [&shown](HWND page) {
    shown = ControlText(page, kControlText2);
    Press(page, kControlFinish);
  });
  EXPECT_EQ(shown, plain);

  // With a skipped-items log set, the page appends a blank line and the SkippedItems message
  // naming the log.
  Config().SetSkippedItemsLog("C:\\Program Files\\App\\error.log");
  RunPage<FinishDialog>(Config(), kDialogFinish, [&shown](HWND page) {
    shown = ControlText(page, kControlText2);
    Press(page, kControlFinish);
  });
  // Cleared again so the config holds no log path after this step.
  Config().SetSkippedItemsLog(std::string());
  EXPECT_EQ(shown,
            plain + "\r\n\r\n" + Config().FormatText(message::SkippedItems, "C:\\Program Files\\App\\error.log"));
  EXPECT_NE(shown.find("C:\\Program Files\\App\\error.log"), std::string::npos);
}

// act is a plain function pointer, so the lambdas in the case tables take no captures.
struct PromptCase {
  const char* name;
  void (*act)(HWND);
  int expected;
};

TEST_F(PagesTest, ReinstallPromptAnswers) {
  // Enter gives ReinstallYes, and Esc gives the same result as the Cancel button.
  const PromptCase cases[] = {
      {"Enter: Yes", [](HWND d) { PressKey(d, VK_RETURN); }, result::ReinstallYes},
      {"No", [](HWND d) { Press(d, kControlReinstallNo); }, result::ReinstallNo},
      {"Cancel", [](HWND d) { Press(d, kControlReinstallCancel); }, result::ReinstallCancel},
      {"Esc", [](HWND d) { PressKey(d, VK_ESCAPE); }, result::ReinstallCancel},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunPage<ReinstallDialog>(Config(), kDialogReinstall, c.act), c.expected);
  }
}

TEST_F(PagesTest, FileInUsePromptAnswersAndNamesTheFile) {
  // The folder plus 300 characters is longer than MAX_PATH (260), so the prompt must show a path
  // longer than that limit.
  const std::string path = "C:\\Program Files\\Pixora\\" + std::string(300, 'x') + ".dll";
  // The prompt names the path it is given, whatever the variable holds.
  Config().SetVariable("InUseFilePathname", "C:\\Elsewhere\\other.dll");
  const PromptCase cases[] = {
      {"Enter: Retry", [](HWND d) { PressKey(d, VK_RETURN); }, result::Retry},
      {"Esc: Cancel", [](HWND d) { PressKey(d, VK_ESCAPE); }, result::Cancel},
      {"Abort", [](HWND d) { Press(d, kControlInUseAbort); }, result::Abort},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunInUsePrompt(Config(), path,
                             [&](HWND d) {
                               // The text shows the given path whole, not the value of the
                               // variable.
                               EXPECT_EQ(ControlText(d, kControlText2), path);
                               // STM_GETICON returns the control's icon handle, so nonzero means
                               // the warning icon was set.
                               EXPECT_NE(::SendMessageA(::GetDlgItem(d, kControlWarningIcon), STM_GETICON, 0, 0), 0);
                               c.act(d);
                             }),
              c.expected);
  }
}

}  // namespace

namespace {

// The folder browser behind Browse: its caption and text come from the
// language file; OK with the folder it starts on (the desktop) puts that
// folder plus the product's folder name into the edit and measures it;
// Cancel changes nothing.
TEST_F(PagesTest, BrowseOffersTheSystemFolderBrowser) {
  char desktop[MAX_PATH] = {};
  // The browser starts on the desktop, so OK gives back this folder.
  ASSERT_TRUE(::SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, TRUE));
  const std::string appDir = Config().GetVariable("AppDir");
  EXPECT_EQ(RunPage<TargetDirDialog>(Config(), kDialogTargetDir,
                                     [&](HWND page) {
                                       const DWORD thread = ::GetWindowThreadProcessId(page, nullptr);
                                       // Kept to check that Cancel leaves the shown free space
                                       // unchanged.
                                       const std::string available = ControlText(page, kControlAvailableSpace);
                                       Press(page, kControlBrowse);
                                       // The browser runs on the page's thread over the page,
                                       // which is where WaitForDialog looks for it.
                                       HWND browser = WaitForDialog(thread, page);
                                       ASSERT_NE(browser, nullptr);
                                       EXPECT_EQ(WindowText(browser), Config().GetVariable("ChooseDirTitle"));
                                       SaveShot(browser, "browse");
                                       Press(browser, IDCANCEL);
                                       // The browser must have closed and returned before the page
                                       // is read.
                                       ASSERT_TRUE(WaitUntilGone(browser));
                                       EXPECT_EQ(ControlText(page, kControlEdit), appDir);
                                       EXPECT_EQ(ControlText(page, kControlAvailableSpace), available);

                                       Press(page, kControlBrowse);
                                       browser = WaitForDialog(thread, page);
                                       ASSERT_NE(browser, nullptr);
                                       Press(browser, IDOK);
                                       ASSERT_TRUE(WaitUntilGone(browser));
                                       // The edit is filled only after the browser returns, so
                                       // wait for it to change before comparing.
                                       WaitUntil([&] { return ControlText(page, kControlEdit) != appDir; });
                                       // OK appends the product's folder name to the chosen
                                       // folder.
                                       EXPECT_EQ(ControlText(page, kControlEdit), std::string(desktop) + "\\Pixora");
                                       Press(page, kControlNext);
                                     }),
            result::Next);
  // Next stores the browsed folder as AppDir.
  EXPECT_EQ(Config().GetVariable("AppDir"), std::string(desktop) + "\\Pixora");
}

}  // namespace

namespace {

// The installation thread asks the file-in-use question itself, with no
// owner window, while the user-interface thread goes on.
TEST_F(PagesTest, FileInUsePromptRunsOnTheInstallationThread) {
  int result = 0;
  // A separate thread runs the prompt's whole message loop through RunInUsePrompt.
  std::thread installation([&] {
    result = RunInUsePrompt(Config(), "C:\\Program Files\\Pixora\\SaveJPG.dll", [](HWND prompt) {
      // The prompt is shown with no owner window, so it has no tie to the windows of the
      // user-interface thread.
      EXPECT_EQ(::GetWindow(prompt, GW_OWNER), nullptr);
      EXPECT_EQ(ControlText(prompt, kControlText2), "C:\\Program Files\\Pixora\\SaveJPG.dll");
      Press(prompt, kControlInUseAbort);
    });
  });
  // join comes before reading result, which the thread writes.
  installation.join();
  EXPECT_EQ(result, result::Abort);
}

}  // namespace

namespace {

// A language whose file is missing: the switch fails, the page ends, and
// the failure reaches the caller for the top-level report; the language
// stays what it was.
TEST_F(PagesTest, SwitchToALanguageWithoutFileReachesTheCaller) {
  // Klingon is listed but has no language file, so switching to it fails.
  Config().SetVariable("SetupLanguages", "English,Klingon");
  DialogFactoryOf<LanguageDialog> factory(Config());
  // The FileException passes out of RunDriven; reaching FAIL means none came.
  try {
    RunDriven(factory, kDialogLanguage, nullptr, [](HWND page) {
      SelectListItem(page, kControlList, 1);
      Press(page, kControlNext);
    });
    FAIL() << "no failure";
  } catch (const FileException& failure) {
    // The exception's Name names the missing language file.
    EXPECT_NE(failure.Name().find("Klingon.dat"), std::string::npos) << failure.Name();
  }
  // The failed switch leaves DefaultSetupLanguage as it was.
  EXPECT_EQ(Config().GetVariable("DefaultSetupLanguage"), "English");
}

}  // namespace

namespace {

// Cancel during the installation: Exit Setup ends the dialog as a cancelled
// installation (taken back, not a plain exit) and asks the worker to stop;
// Resume leaves it working. A finish that arrives while the question is open
// is decided by the answer.
TEST_F(PagesTest, ProgressCancelAsksAndStopsTheWorkerOnlyOnExit) {
  // answer is the button pressed in the question, expected is the dialog's result, and abort is
  // whether AbortRequested must be set afterwards.
  struct Case {
    const char* name;
    int answer;
    int expected;
    bool abort;
  };
  for (const Case& c : {Case{"Resume", kControlResume, result::Next, false},
                        Case{"Exit Setup", kControlExitSetup, result::InstallCancelled, true}}) {
    SCOPED_TRACE(c.name);
    // Cleared before each case, because the Exit Setup case sets it.
    Config().SetAbortRequested(false);
    EXPECT_EQ(RunProgress(Config(), &StartNoWorker,
                          [&](HWND progress) {
                            Press(progress, IDCANCEL);
                            const HWND question =
                                WaitForDialog(::GetWindowThreadProcessId(progress, nullptr), progress);
                            ASSERT_NE(question, nullptr);
                            // InstallDone is posted while the question is open. With Resume the
                            // dialog then ends as Next; with Exit Setup the answer wins and it
                            // ends as InstallCancelled.
                            PostCommand(progress, command::InstallDone);
                            Press(question, c.answer);
                          }),
              c.expected);
    EXPECT_EQ(Config().AbortRequested(), c.abort);
  }
}

}  // namespace

namespace {

// Written by the starter while the dialog opens, and read after the dialog has closed.
HCURSOR cursorWhileStarting = nullptr;

// The hourglass shows while the progress dialog opens and starts the
// installation, and the cursor before it comes back when the dialog goes.
TEST_F(PagesTest, ProgressDialogShowsTheHourglassWhileItOpens) {
  // System cursors are shared, so LoadCursorA gives back the same handle each time and cursors can
  // be compared by handle.
  const HCURSOR arrow = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  ::SetCursor(arrow);
  RunProgress(
      Config(),
      [](HWND, SetupConfigCore&, HWND, HWND, HWND) {
        // Records the cursor that is current while the dialog starts the worker.
        cursorWhileStarting = ::GetCursor();
        return true;
      },
      [](HWND progress) { PostCommand(progress, command::InstallDone); });
  EXPECT_EQ(cursorWhileStarting, ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
  // After the dialog ends, the arrow set before it is back.
  EXPECT_EQ(::GetCursor(), arrow);
}

}  // namespace
