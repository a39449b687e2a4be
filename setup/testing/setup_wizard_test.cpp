// setup.exe's wizard and installation under Wine, from outside: the real
// pages walked forward and back with a language switch, the exit
// confirmation, the finish page's closing actions, the reinstall prompt,
// installations from a real setup.zip (through the wizard, as setup type 1
// and as a dry run) and an installation stopped half-way.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>
#include <sddl.h>

#include "installer_automation.h"
#include "ui/res/dialog_resources.h"

using namespace setup_gui;

namespace {

constexpr char kBoxClass[] = "#32770";
constexpr int kDataSize = 256 * 1024;

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  const HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return names;
}

// A key's value in a language file, as the bytes stand (code page 936 for
// the Chinese one), so that captions can be compared byte for byte.
std::string LanguageText(const std::string& file, const std::string& section, const std::string& key) {
  std::istringstream lines(ReadFileBytes(TestProgramFolder() + "\\lang\\" + file));
  std::string line;
  bool inSection = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inSection = line == "[" + section + "]";
    } else if (inSection && line.compare(0, key.size() + 1, key + "=") == 0) {
      return line.substr(key.size() + 1);
    }
  }
  ADD_FAILURE() << "no " << section << "/" << key << " in " << file;
  return std::string();
}

// The pages of the walk with the section of their caption and the button
// that moves on.
struct Page {
  const char* section;
  int next;
};
const Page kPages[] = {
    {"WELCOME_DIALOG", kControlNext},
    {"LICENSE_DIALOG", kControlLicenseYes},
    {"README_DIALOG", kControlNext},
    {"USER_INFO_DIALOG", kControlNext},
    {"TARGET_DIRECTORY_DIALOG", kControlNext},
    {"PROGRAM_GROUP_DIALOG", kControlNext},
    {"PROGRAM_ICON_OPTIONS_DIALOG", kControlNext},
    {"START_DIALOG", kControlNext},
};

constexpr char kFontsKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
// The script names the font; the fonts key has it with " (TrueType)".
constexpr char kFontDisplayName[] = "Pixora Test Sans";
constexpr char kFontName[] = "Pixora Test Sans (TrueType)";

// The font's registration, which keeps a later installation from
// installing the font again.
std::string RegisteredFont() {
  char value[MAX_PATH] = {};
  DWORD size = sizeof value - 1;
  if (::RegGetValueA(HKEY_LOCAL_MACHINE, kFontsKey, kFontName, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return std::string();
  return value;
}

void ForgetFont() {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFontsKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  ::RegDeleteValueA(key, kFontName);
  ::RegCloseKey(key);
}

class SetupWizard : public testing::Test {
protected:
  void TearDown() override { ForgetFont(); }
  void SetUp() override {
    ForgetFont();
    for (const char* language : {"English.dat", "Chinese.dat"})
      package_.CopyFromTestFolder(std::string("lang\\") + language, language);
    package_.CopyFromTestFolder("wizard_test.zip", "setup.zip");
    package_.CopyFromTestFolder("setup_test_program.exe");
  }

  std::string Installed(const std::string& name = std::string()) const {
    return package_.Path("Installed") + (name.empty() ? "" : "\\" + name);
  }

  // The product, its languages and folders, the pages named in `dialogs`
  // and the rows of `records` (lines under their section headers).
  void WriteScript(const std::string& dialogs, const std::string& records, const std::string& setupInfo = "") {
    package_.WriteText("Setup.ini",
                       "[GENERAL_INFO]\nProductName=PixoraWizardTest\nCompanyName=Pixora Team\n"
                       "ProductVersion=1.2\n[SETUP_INFO]\nDefaultInstallationPath=" +
                           Installed() +
                           "\nDefaultDirectoryName=Pixora\nDefaultShortcutFolderName=Pixora\n"
                           "DefaultSetupLanguage=" +
                           language_ + "\nSetupLanguages=English,Chinese\n" + setupInfo + "[DIALOGS]\n" + dialogs +
                           records);
  }

  // Folders, application, shared and system files and a font.
  std::string InstallRecords() const {
    return "[APPLICATION_FOLDERS]\n%AppDir%\n%AppDir%\\Docs\n%AppDir%\\Fonts\n[APPLICATION_FILES]\n"
           "1,Docs/ReadMe.txt,%AppDir%\\Docs\\readme.txt,0,0\n1,bin/PIXORA.DAT,%AppDir%\\pixora.dat,0,0\n"
           "[SHARED_FOLDERS]\n" +
           package_.Path("Shared") + "\n[SHARED_FILES]\n1,Shared/common.txt," + package_.Path("Shared") +
           "\\common.txt,4,0\n[SYSTEM_FOLDERS]\n" + package_.Path("System") + "\n[SYSTEM_FILES]\n1,System/pixsys.txt," +
           package_.Path("System") +
           "\\pixsys.txt,0,0\n"
           "[FONT_FILES]\nx,Fonts/testsans.ttf,%AppDir%\\Fonts\\pixtest.ttf,0,,," +
           std::string(kFontDisplayName) + "\n";
  }

  void ExpectInstalled() const {
    EXPECT_EQ(ReadFileBytes(Installed("Docs\\readme.txt")).substr(0, 17), "Pixora reads you.");
    EXPECT_EQ(FileSize(Installed("pixora.dat")), kDataSize);
    EXPECT_EQ(ReadFileBytes(package_.Path("Shared\\common.txt")), "shared by the Pixora tools\r\n");
    EXPECT_EQ(ReadFileBytes(package_.Path("System\\pixsys.txt")), "system part of Pixora\r\n");
    EXPECT_GT(FileSize(Installed("Fonts\\pixtest.ttf")), 10000)
        << "error.log: " << ReadFileBytes(Installed("error.log")) << " fonts: " << FilesIn(Installed("Fonts")).size();
    EXPECT_EQ(RegisteredFont(), "pixtest.ttf");
  }

  void ExpectNothingInstalled() const {
    for (const std::string& folder : {Installed(), package_.Path("Shared"), package_.Path("System")})
      EXPECT_FALSE(FileExists(folder)) << folder;
    EXPECT_EQ(RegisteredFont(), "");
  }

  TestPackage package_;
  std::string language_ = "English";
};

// A page of the run with the given caption, the bytes of a language file:
// English (ASCII) or Chinese (code page 936), shown as UTF-16 whatever the
// system's code page.
HWND WaitForPage(const SetupRun& run, const std::string& caption) {
  HWND found = nullptr;
  const std::wstring wide = FromCodePage(caption, 936);
  WaitUntil([&] {
    found = nullptr;
    for (HWND dialog : run.Windows(kBoxClass))
      if (WideWindowText(dialog) == wide) found = dialog;
    return found != nullptr;
  });
  if (!found)
    for (HWND window : run.Windows())
      ADD_FAILURE() << "looking for '" << caption << "', shown: '" << WindowText(window) << "'";
  return found;
}

// Moves on from `page` and waits until it has gone.
void Leave(HWND page, int button) {
  PressButton(page, button);
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(page); })) << "page did not end";
}

// Saves the window's picture once it has been drawn: the page picture on
// its left shows, and two reads a moment apart agree.
void SaveScreenshot(HWND window, const std::string& name) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ScreenPixels shown = ReadScreen(rect);
  WaitUntil(
      [&] {
        const ScreenPixels before = shown;
        ::Sleep(50);
        shown = ReadScreen(rect);
        const int x = shown.width / 8;
        const int y = shown.height / 2;
        return shown.values == before.values && shown.At(x, y) != shown.At(shown.width / 2, y);
      },
      3000);
  SaveBmp(shown, TestProgramFolder() + "\\" + name + ".bmp");
}

// Walks forward from the welcome page to the start page in `language`,
// checking each caption and saving its picture, and answers the start page
// with `last` (0: leaves it open).
void WalkForward(const SetupRun& run, const char* language, const std::string& shotPrefix, int last) {
  int index = 0;
  for (const Page& page : kPages) {
    const HWND dialog = WaitForPage(run, LanguageText(language, page.section, "Dialog_Title"));
    ASSERT_NE(dialog, nullptr) << language << " " << page.section;
    ::UpdateWindow(dialog);
    SaveScreenshot(dialog, shotPrefix + std::to_string(++index));
    const bool isLast = &page == &kPages[std::size(kPages) - 1];
    if (!isLast)
      Leave(dialog, page.next);
    else if (last != 0)
      Leave(dialog, last);
  }
}

// From the start page back to the language page.
void WalkBack(const SetupRun& run, const char* language) {
  for (int i = static_cast<int>(std::size(kPages)) - 1; i >= 0; --i) {
    const HWND dialog = WaitForPage(run, LanguageText(language, kPages[i].section, "Dialog_Title"));
    ASSERT_NE(dialog, nullptr) << "back to " << kPages[i].section;
    Leave(dialog, kControlBack);
  }
}

const char kAllPages[] =
    "LanguageDialog=Yes\nWelcomeDialog=Yes\nLicenseDialog=Yes\nReadmeDialog=Yes\nUserInfoDialog=Yes\n"
    "TargetDirectoryDialog=Yes\nProgramGroupDialog=Yes\nProgramIconOptionsDialog=Yes\nStartDialog=Yes\n"
    "FinishDialog=Yes\n[FINISH_DIALOG]\nShow_ViewReadme_CheckBox=No\nShow_RunApplication_CheckBox=No\n";

// The whole wizard: English forward and back, a switch to Chinese on the
// language page (which itself keeps the texts it was loaded with), Chinese
// forward to the end; the script's files are then on disk.
TEST_F(SetupWizard, WalkForwardAndBackWithALanguageSwitchAndInstall) {
  WriteScript(kAllPages, InstallRecords());
  SetupRun run(package_);
  const std::string languageTitle = LanguageText("English.dat", "LANGUAGE_DIALOG", "Dialog_Title");

  HWND language = WaitForPage(run, languageTitle);
  ASSERT_NE(language, nullptr) << "no language page";
  SaveScreenshot(language, "page-english-0");
  Leave(language, kControlNext);
  WalkForward(run, "English.dat", "page-english-", 0);
  WalkBack(run, "English.dat");

  language = WaitForPage(run, languageTitle);
  ASSERT_NE(language, nullptr) << "Back did not reach the language page";
  const HWND list = ::GetDlgItem(language, kControlList);
  ASSERT_EQ(::SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(::SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
  ::SendMessageA(list, LB_SETCURSEL, 1, 0);
  Leave(language, kControlNext);
  WalkForward(run, "Chinese.dat", "page-chinese-", kControlNext);

  const HWND finish = WaitForPage(run, LanguageText("Chinese.dat", "FINISH_DIALOG", "Dialog_Title"));
  ASSERT_NE(finish, nullptr) << "no finish page";
  SaveScreenshot(finish, "page-chinese-finish");
  PressButton(finish, kControlFinish);
  EXPECT_EQ(run.WaitForExit(), 0);
  ExpectInstalled();
}

// Esc and Cancel ask first; Resume returns to the page as it was, Exit
// Setup ends the run with 0 and nothing installed.
TEST_F(SetupWizard, CancelAsksResumeKeepsThePageExitEnds) {
  WriteScript("UserInfoDialog=Yes\nFinishDialog=Yes\n", InstallRecords());
  SetupRun run(package_);
  const std::string title = LanguageText("English.dat", "USER_INFO_DIALOG", "Dialog_Title");
  const HWND page = WaitForPage(run, title);
  ASSERT_NE(page, nullptr);
  TypeInto(page, kControlEdit, "Ada Lovelace");

  PressKey(page, VK_ESCAPE);
  HWND confirm = run.WaitForDialog(kControlExitSetup);
  ASSERT_NE(confirm, nullptr) << "Esc asked nothing";
  EXPECT_EQ(WindowText(confirm), LanguageText("English.dat", "EXIT_SETUP_DIALOG", "Dialog_Title"));
  Leave(confirm, kControlResume);
  EXPECT_TRUE(::IsWindowVisible(page));
  EXPECT_EQ(ControlText(page, kControlEdit), "Ada Lovelace");
  EXPECT_TRUE(run.IsRunning());

  PressButton(page, IDCANCEL);
  confirm = run.WaitForDialog(kControlExitSetup);
  ASSERT_NE(confirm, nullptr) << "Cancel asked nothing";
  PressButton(confirm, kControlExitSetup);
  EXPECT_EQ(run.WaitForExit(), 0);
  ExpectNothingInstalled();
}

// --- Destination folder ----------------------------------------------------

constexpr char kMarkKey[] = "SOFTWARE\\PixoraWizardTest";
constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PixoraWizardTest";

void SetMachineText(const char* path, const char* name, const std::string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
  ::RegCloseKey(key);
}

// The message box (or question) that `page` opened.
HWND WaitForOwnedBox(const SetupRun& run, HWND page) {
  HWND box = nullptr;
  WaitUntil([&] {
    box = nullptr;
    for (HWND dialog : run.Windows(kBoxClass))
      if (::GetWindow(dialog, GW_OWNER) == page && ::IsWindowVisible(dialog)) box = dialog;
    return box != nullptr;
  });
  return box;
}

std::string Replaced(std::string text, const std::string& pattern, const std::string& by) {
  const std::size_t at = text.find(pattern);
  if (at != std::string::npos) text.replace(at, pattern.size(), by);
  return text;
}

// A drive letter with no drive behind it.
std::wstring MissingDrive() {
  const DWORD drives = ::GetLogicalDrives();
  for (int letter = 'Y'; letter >= 'D'; --letter)
    if (!(drives & (1u << (letter - 'A')))) return std::wstring(1, static_cast<wchar_t>(letter));
  return std::wstring();
}

struct RefusedFolder {
  const char* name;
  std::wstring folder;
  const char* key;
};

// Every refused folder gives its own message and leaves the page open with
// nothing written; a folder that holds other files is asked about, No
// returning to the page; a folder of an earlier installation of the same
// product is taken without a question.
TEST_F(SetupWizard, DestinationPageRefusesBadFoldersAndAsksBeforeAnOccupiedOne) {
  WriteScript("TargetDirectoryDialog=Yes\nStartDialog=Yes\n", InstallRecords());
  const std::wstring packageFolder(package_.Folder().begin(), package_.Folder().end());
  std::vector<RefusedFolder> cases = {
      {"relative", L"Pixora", "Relative"},
      {"drive root", L"C:\\", "DriveRoot"},
      {"bad character", L"C:\\a<b", "BadName"},
      {"device name", packageFolder + L"\\NUL", "BadName"},
      {"301 characters", L"C:\\" + std::wstring(200, L'a') + L"\\" + std::wstring(97, L'b'), "TooLong"},
      {"network", L"\\\\server\\share", "Network"},
  };
  if (::GetACP() == 1252) cases.push_back({"outside the code page", L"C:\\\u7167\u7247", "CodePage"});
  const std::wstring missing = MissingDrive();
  if (!missing.empty()) cases.push_back({"missing drive", missing + L":\\Pixora", "NoDrive"});

  SetupRun run(package_);
  const std::string title = LanguageText("English.dat", "TARGET_DIRECTORY_DIALOG", "Dialog_Title");
  const HWND page = WaitForPage(run, title);
  ASSERT_NE(page, nullptr);
  const HWND edit = ::GetDlgItem(page, kControlEdit);
  for (const RefusedFolder& c : cases) {
    SCOPED_TRACE(c.name);
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.folder.c_str()));
    PressButton(page, kControlNext);
    const HWND box = WaitForOwnedBox(run, page);
    ASSERT_NE(box, nullptr) << "no message";
    EXPECT_EQ(MessageBoxText(box), Replaced(LanguageText("English.dat", "TARGET_DIRECTORY_DIALOG", c.key),
                                            "%ProductName%", "PixoraWizardTest"));
    EXPECT_EQ(WindowText(box), title);
    if (std::string(c.key) == "TooLong") SaveScreenshot(box, "destination-too-long");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    EXPECT_TRUE(::IsWindowVisible(page)) << "the page must stay";
    EXPECT_EQ(run.FindDialog(kControlTotalProgress), nullptr);
  }
  EXPECT_FALSE(FileExists(package_.Path("Pixora"))) << "a relative folder was made";
  ExpectNothingInstalled();

  // A folder with another program's file in it: asked, No keeps the page.
  const std::string occupied = package_.Path("Occupied");
  ASSERT_TRUE(::CreateDirectoryA(occupied.c_str(), nullptr));
  package_.WriteText("Occupied\\other.txt", "not ours");
  TypeInto(page, kControlEdit, occupied);
  PressButton(page, kControlNext);
  HWND question = WaitForOwnedBox(run, page);
  ASSERT_NE(question, nullptr) << "no question";
  std::string expected = LanguageText("English.dat", "TARGET_DIRECTORY_DIALOG", "NotEmpty");
  expected = Replaced(Replaced(expected, "%ProductName%", "PixoraWizardTest"), "%1", occupied);
  for (std::size_t at = expected.find("<br>"); at != std::string::npos; at = expected.find("<br>"))
    expected.replace(at, 4, "\n\r");
  EXPECT_EQ(MessageBoxText(question), expected);
  EXPECT_NE(::GetDlgItem(question, IDYES), nullptr);
  GUITHREADINFO focus{};
  focus.cbSize = sizeof focus;
  ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(question, nullptr), &focus));
  EXPECT_EQ(focus.hwndFocus, ::GetDlgItem(question, IDNO)) << "No is the default";
  SaveScreenshot(question, "destination-occupied");
  PressButton(question, IDNO);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(question); }));
  EXPECT_TRUE(::IsWindowVisible(page));
  EXPECT_EQ(FilesIn(occupied), std::vector<std::string>{"other.txt"});

  // An empty folder every user may write into: asked too, No keeps the page.
  const std::string everybody = package_.Path("Everybody");
  ASSERT_TRUE(::CreateDirectoryA(everybody.c_str(), nullptr));
  PSECURITY_DESCRIPTOR open = nullptr;
  ASSERT_TRUE(
      ::ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;OICI;FA;;;WD)", SDDL_REVISION_1, &open, nullptr));
  ASSERT_TRUE(::SetFileSecurityA(everybody.c_str(), DACL_SECURITY_INFORMATION, open));
  ::LocalFree(open);
  TypeInto(page, kControlEdit, everybody);
  PressButton(page, kControlNext);
  question = WaitForOwnedBox(run, page);
  ASSERT_NE(question, nullptr) << "no question about the folder every user can write";
  EXPECT_EQ(MessageBoxText(question),
            "The folder\n\n" + everybody +
                "\n\nalready exists, and every user of this computer can change what is in it. Whoever changes the "
                "files of PixoraWizardTest there could have them run with administrator rights. Install "
                "PixoraWizardTest into it anyway?");
  ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(question, nullptr), &focus));
  EXPECT_EQ(focus.hwndFocus, ::GetDlgItem(question, IDNO)) << "No is the default";
  SaveScreenshot(question, "destination-users-can-write");
  PressButton(question, IDNO);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(question); }));
  EXPECT_TRUE(::IsWindowVisible(page));
  EXPECT_EQ(FilesIn(everybody), std::vector<std::string>{});
  TypeInto(page, kControlEdit, occupied);

  // The same folder as this product's earlier installation: no question.
  SetMachineText(kUninstallKey, "UninstallString", "\"" + occupied + "\\uninstall.exe\"");
  PressButton(page, kControlNext);
  const HWND start = WaitForPage(run, LanguageText("English.dat", "START_DIALOG", "Dialog_Title"));
  ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
  ASSERT_NE(start, nullptr) << "the earlier installation's folder was not taken";
  EXPECT_NE(ControlText(start, kControlEdit).find(occupied), std::string::npos);
}

// The finish page's check box decides whether the application starts; a
// dry run installs nothing and starts nothing, whatever the box says.
struct FinishCase {
  const char* name;
  const char* arguments;
  bool untick;
  bool started;
  bool installed;
};

class SetupFinish : public SetupWizard, public testing::WithParamInterface<FinishCase> {};

TEST_P(SetupFinish, CheckBoxAndDryRunDecideTheClosingActions) {
  WriteScript(
      "FinishDialog=Yes\n[FINISH_DIALOG]\nShow_ViewReadme_CheckBox=No\n"
      "Show_RunApplication_CheckBox=Yes\nShow_RunApplication_Checked=Yes\n"
      "Application_Pathname=%SourceDir%\\setup_test_program.exe touch %SourceDir%\\app-started.txt\n",
      InstallRecords());
  SetupRun run(package_, GetParam().arguments);
  const HWND finish = run.WaitForDialog(kControlFinish, 60000);
  ASSERT_NE(finish, nullptr) << "no finish page";
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(finish, kControlViewReadme)));
  // A dry run offers nothing it cannot do: the box shows, unticked and
  // disabled.
  const bool dryRun = std::string(GetParam().arguments) == "-i";
  const HWND runBox = ::GetDlgItem(finish, kControlRunApplication);
  ASSERT_TRUE(::IsWindowVisible(runBox));
  EXPECT_EQ(::IsWindowEnabled(runBox) != FALSE, !dryRun);
  EXPECT_EQ(IsChecked(finish, kControlRunApplication), !dryRun);
  if (dryRun) SaveScreenshot(finish, "finish-dry-run");
  if (GetParam().untick) {
    ::SendMessageA(::GetDlgItem(finish, kControlRunApplication), BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_FALSE(IsChecked(finish, kControlRunApplication));
  }
  PressButton(finish, kControlFinish);
  EXPECT_EQ(run.WaitForExit(), 0);
  if (GetParam().started) {
    EXPECT_TRUE(WaitUntil([&] { return FileExists(package_.Path("app-started.txt")); }));
  } else {
    // A started program would have written its marker by now.
    ::Sleep(500);
    EXPECT_FALSE(FileExists(package_.Path("app-started.txt")));
  }
  if (GetParam().installed)
    ExpectInstalled();
  else
    ExpectNothingInstalled();
}

INSTANTIATE_TEST_SUITE_P(Runs, SetupFinish,
                         testing::Values(FinishCase{"ticked", "", false, true, true},
                                         FinishCase{"unticked", "", true, false, true},
                                         FinishCase{"dry_run", "-i", false, false, false}),
                         [](const testing::TestParamInfo<FinishCase>& param) { return std::string(param.param.name); });

// --- Reinstall prompt ----------------------------------------------------------

struct ReinstallCase {
  const char* name;
  int button;
  bool uninstallerStarts;
  bool wizardGoesOn;
};

class SetupReinstall : public SetupWizard, public testing::WithParamInterface<ReinstallCase> {
protected:
  void TearDown() override {
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kMarkKey);
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
  }
};

TEST_P(SetupReinstall, AnswerDecidesHowTheSetupGoesOn) {
  const std::string old = package_.Path("Old Pixora");
  SetMachineText(kMarkKey, "kbyAppDir", old);
  SetMachineText(kMarkKey, "AppDir", old);
  // The stand-in program without arguments writes viewer-started.txt and
  // waits for viewer-release.txt.
  SetMachineText(kUninstallKey, "UninstallString", "\"" + package_.Path("setup_test_program.exe") + "\"");
  WriteScript("TargetDirectoryDialog=Yes\n", "",
              std::string("EnableUninstaller=Yes\nTestReinstall=Yes\nTestReinstallRegKey=") + kMarkKey + "\n");
  SetupRun run(package_);
  const HWND prompt = run.WaitForDialog(kControlReinstallYes);
  ASSERT_NE(prompt, nullptr) << "no reinstall prompt";
  EXPECT_EQ(WindowText(prompt), LanguageText("English.dat", "REINSTALL_DIALOG", "Dialog_Title"));
  EXPECT_TRUE(run.Windows("ZQSetup").empty());
  PressButton(prompt, GetParam().button);

  if (GetParam().wizardGoesOn) {
    // Installed over the earlier installation: its folder is the proposal.
    const HWND target = run.WaitForDialog(kControlBrowse);
    ASSERT_NE(target, nullptr) << "the wizard did not go on";
    EXPECT_EQ(ControlText(target, kControlEdit), old);
    PressButton(target, IDCANCEL);
    const HWND confirm = run.WaitForDialog(kControlExitSetup);
    ASSERT_NE(confirm, nullptr);
    PressButton(confirm, kControlExitSetup);
  }
  EXPECT_EQ(run.WaitForExit(), 0);
  if (GetParam().uninstallerStarts) {
    EXPECT_TRUE(WaitUntil([&] { return FileExists(package_.Path("viewer-started.txt")); }));
    package_.WriteText("viewer-release.txt", "done\n");
    EXPECT_TRUE(WaitUntil([&] { return !FileExists(package_.Path("viewer-started.txt")); }));
  } else {
    ::Sleep(300);
    EXPECT_FALSE(FileExists(package_.Path("viewer-started.txt")));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SetupReinstall,
                         testing::Values(ReinstallCase{"yes", kControlReinstallYes, true, false},
                                         ReinstallCase{"no", kControlReinstallNo, false, true},
                                         ReinstallCase{"cancel", kControlReinstallCancel, false, false}),
                         [](const testing::TestParamInfo<ReinstallCase>& param) {
                           return std::string(param.param.name);
                         });

// --- Installation without pages --------------------------------------------------

TEST_F(SetupWizard, SetupTypeOneInstallsWithoutPagesAndADryRunChangesNothing) {
  WriteScript("", InstallRecords(), "SetupType=1\n");
  {
    SetupRun dryRun(package_, "-i");
    EXPECT_EQ(dryRun.WaitForExit(30000), 0);
    ExpectNothingInstalled();
  }
  SetupRun run(package_);
  EXPECT_EQ(run.WaitForExit(30000), 0);
  ExpectInstalled();
  // Nothing but the installed files and a log in the application folder.
  for (const std::string& name : FilesIn(Installed()))
    EXPECT_TRUE(name == "Docs" || name == "Fonts" || name == "pixora.dat" || name == "error.log") << name;
}

// Exit Setup confirmed half-way: the worker stops at its next row, the run
// is taken back, and setup.exe ends as a cancelled installation: nothing it
// made is left, not even setup.log.
TEST_F(SetupWizard, CancelDuringALongInstallationStopsTheWorkerCleanly) {
  constexpr int kRows = 150;
  std::string rows = "[APPLICATION_FOLDERS]\n%AppDir%\n[APPLICATION_FILES]\n";
  for (int i = 0; i < kRows; ++i) rows += "1,Bin/pixora.dat,%AppDir%\\copy" + std::to_string(i) + ".dat,0,0\n";
  WriteScript("", rows, "EnableUninstaller=Yes\nTextLogFileFormat=Yes\n");
  SetupRun run(package_);
  ASSERT_TRUE(WaitUntil([&] { return FilesIn(Installed()).size() >= 10; }, 30000)) << "no progress";
  const HWND progress = run.WaitForDialog(kControlTotalProgress);
  ASSERT_NE(progress, nullptr);
  PressButton(progress, IDCANCEL);
  const HWND confirm = run.WaitForDialog(kControlExitSetup);
  ASSERT_NE(confirm, nullptr) << "Cancel asked nothing";
  PressButton(confirm, kControlExitSetup);
  EXPECT_EQ(run.WaitForExit(), 1602);

  const std::vector<std::string> left = FilesIn(Installed());
  EXPECT_EQ(left, std::vector<std::string>{}) << "left behind: " << (left.empty() ? "" : left.front());
  EXPECT_FALSE(FileExists(Installed("setup.log")));
  // Nothing goes on writing after the end.
  const std::size_t count = left.size();
  ::Sleep(300);
  EXPECT_EQ(FilesIn(Installed()).size(), count);
}

// --- One installation of a product at a time ----------------------------------------

// A second setup.exe of the same product, from another folder, says that
// an installation is in progress and ends with 1618, changing nothing; a
// setup.exe of another product runs alongside; once the first has ended,
// the second can run.
TEST_F(SetupWizard, SecondSetupOfTheSameProductRefusesWhileTheFirstRuns) {
  WriteScript("WelcomeDialog=Yes\n",
              "[APPLICATION_FOLDERS]\n%AppDir%\n[APPLICATION_FILES]\n1,Docs/ReadMe.txt,%AppDir%\\readme.txt,0,0\n");
  SetupRun first(package_);
  const std::string welcomeTitle = LanguageText("English.dat", "WELCOME_DIALOG", "Dialog_Title");
  const HWND welcome = WaitForPage(first, welcomeTitle);
  ASSERT_NE(welcome, nullptr);

  TestPackage second;
  for (const char* file : {"Setup.ini", "English.dat", "Chinese.dat", "setup.zip"})
    second.WriteBytes(file, ReadFileBytes(package_.Path(file)));
  {
    SetupRun refused(second);
    const HWND box = refused.WaitForWindow(kBoxClass);
    ASSERT_NE(box, nullptr) << "the second setup did not refuse";
    std::string expected = LanguageText("English.dat", "STRINGS", "40");
    expected.replace(expected.find("%1"), 2, "PixoraWizardTest");
    EXPECT_EQ(MessageBoxText(box), expected);
    EXPECT_EQ(WindowText(box), LanguageText("English.dat", "STRINGS", "1"));
    PressButton(box, IDOK);
    EXPECT_EQ(refused.WaitForExit(), 1618);
  }
  EXPECT_TRUE(FilesIn(Installed()).empty()) << "the refused setup installed";

  {
    std::string otherScript = ReadFileBytes(package_.Path("Setup.ini"));
    otherScript.replace(otherScript.find("PixoraWizardTest"), 16, "PixoraOtherProduct");
    TestPackage other;
    for (const char* file : {"English.dat", "Chinese.dat", "setup.zip"})
      other.WriteBytes(file, ReadFileBytes(package_.Path(file)));
    other.WriteBytes("Setup.ini", otherScript);
    SetupRun alongside(other);
    const HWND otherWelcome = WaitForPage(alongside, welcomeTitle);
    ASSERT_NE(otherWelcome, nullptr) << "another product was refused";
    PressButton(otherWelcome, IDCANCEL);
    const HWND confirm = alongside.WaitForDialog(kControlExitSetup);
    ASSERT_NE(confirm, nullptr);
    PressButton(confirm, kControlExitSetup);
    EXPECT_EQ(alongside.WaitForExit(), 0);
  }

  PressButton(welcome, IDCANCEL);
  const HWND confirm = first.WaitForDialog(kControlExitSetup);
  ASSERT_NE(confirm, nullptr);
  PressButton(confirm, kControlExitSetup);
  EXPECT_EQ(first.WaitForExit(), 0);

  SetupRun later(second);
  EXPECT_NE(WaitForPage(later, welcomeTitle), nullptr) << "the lock outlived the first setup";
  PressButton(WaitForPage(later, welcomeTitle), IDCANCEL);
  const HWND laterConfirm = later.WaitForDialog(kControlExitSetup);
  ASSERT_NE(laterConfirm, nullptr);
  PressButton(laterConfirm, kControlExitSetup);
  EXPECT_EQ(later.WaitForExit(), 0);
}

// The status line names the step and the file being copied; while the exit
// question is open the worker waits at its next row, Resume lets it go on.
TEST_F(SetupWizard, ProgressNamesTheFileAndWaitsWhileTheExitQuestionIsOpen) {
  constexpr int kRows = 150;
  std::string rows = "[APPLICATION_FOLDERS]\n%AppDir%\n[APPLICATION_FILES]\n";
  for (int i = 0; i < kRows; ++i) rows += "1,Bin/pixora.dat,%AppDir%\\copy" + std::to_string(i) + ".dat,0,0\n";
  WriteScript("", rows, "EnableUninstaller=Yes\n");
  SetupRun run(package_);
  const HWND progress = run.WaitForDialog(kControlTotalProgress, 30000);
  ASSERT_NE(progress, nullptr);
  const std::string copying = LanguageText("English.dat", "PROCESS_DIALOG", "StepFiles") + ": " + Installed("copy");
  std::string status;
  EXPECT_TRUE(WaitUntil(
      [&] {
        status = ControlText(progress, kControlStatusText);
        return status.rfind(copying, 0) == 0 && status.size() > copying.size();
      },
      30000))
      << "status line: '" << status << "'";
  SaveScreenshot(progress, "progress-status");

  PressButton(progress, IDCANCEL);
  HWND confirm = run.WaitForDialog(kControlExitSetup);
  ASSERT_NE(confirm, nullptr) << "Cancel asked nothing";
  // At most the row at hand is finished behind the question.
  ::Sleep(300);
  const std::size_t held = FilesIn(Installed()).size();
  ::Sleep(1000);
  EXPECT_EQ(FilesIn(Installed()).size(), held) << "the worker carried on behind the question";
  ASSERT_LT(held, static_cast<std::size_t>(kRows));
  Leave(confirm, kControlResume);
  EXPECT_TRUE(WaitUntil([&] { return FilesIn(Installed()).size() > held; }, 20000)) << "Resume did not go on";

  if (run.FindDialog(kControlTotalProgress)) {
    PressButton(progress, IDCANCEL);
    confirm = run.WaitForDialog(kControlExitSetup);
    if (confirm) PressButton(confirm, kControlExitSetup);
  }
  run.WaitForExit(30000);
}

// --- Chinese system ------------------------------------------------------------------

// A Chinese text as the wizard must show it: read from code page 936, the
// product's name put in, line breaks made.
std::wstring ShownChinese(const char* section, const char* key) {
  std::string text = LanguageText("Chinese.dat", section, key);
  for (std::size_t at = text.find("%ProductName%"); at != std::string::npos; at = text.find("%ProductName%"))
    text.replace(at, 13, "PixoraWizardTest");
  for (std::size_t at = text.find("<br>"); at != std::string::npos; at = text.find("<br>")) text.replace(at, 4, "\r\n");
  return FromCodePage(text, 936);
}

// The page of the run whose caption reads `caption` as UTF-16.
HWND WaitForWidePage(const SetupRun& run, const std::wstring& caption, int timeoutMs = 30000) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        found = nullptr;
        for (HWND dialog : run.Windows(kBoxClass))
          if (WideWindowText(dialog) == caption) found = dialog;
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

// The exit question over `page`, in Chinese; answered with `button`.
void ExpectChineseExitQuestion(const SetupRun& run, HWND page, int button) {
  PressButton(page, IDCANCEL);
  const HWND confirm = run.WaitForDialog(kControlExitSetup);
  ASSERT_NE(confirm, nullptr) << "Cancel asked nothing";
  EXPECT_EQ(WideWindowText(confirm), ShownChinese("EXIT_SETUP_DIALOG", "Dialog_Title"));
  EXPECT_EQ(WideControlText(confirm, kControlText1), ShownChinese("EXIT_SETUP_DIALOG", "Static1"));
  EXPECT_EQ(WideControlText(confirm, kControlResume), ShownChinese("EXIT_SETUP_DIALOG", "Resume"));
  EXPECT_EQ(WideControlText(confirm, kControlExitSetup), ShownChinese("EXIT_SETUP_DIALOG", "Exit"));
  SaveScreenshot(confirm, "chinese-exit-" + std::to_string(::GetACP()));
  Leave(confirm, button);
}

// The licence control is a narrow window: read from another process, a
// character the system's code page lacks comes back as '?', so only a
// Chinese system reads it back whole. Elsewhere the count tells the fault
// apart: GBK bytes read in a single-byte code page become two characters
// each.
void ExpectLicenceShownInChinese(HWND page, const std::string& gbk) {
  const std::wstring shown = WideControlText(page, kControlEdit), expected = FromCodePage(gbk, 936);
  if (::GetACP() == 936) {
    EXPECT_EQ(shown, expected);
    return;
  }
  EXPECT_EQ(shown.size(), expected.size()) << "the licence was not read in the language's code page";
  EXPECT_NE(shown, FromCodePage(gbk, ::GetACP()));
}

// Every page of the Chinese wizard read back as UTF-16: caption, first text
// and the buttons. Run on code page 1252 by the main test entry and on 936
// and 932 by entries of their own; the texts must read the same on each.
TEST_F(SetupWizard, ChinesePagesReadRightOnEverySystem) {
  language_ = "Chinese";
  // A licence written in the language's code page reads right too.
  const std::string licence = LanguageText("Chinese.dat", "LICENSE_DIALOG", "Dialog_Title");
  package_.WriteText("licence.txt", licence);
  WriteScript(kAllPages, "[LICENSE_DIALOG]\nLicense_Pathname=" + package_.Path("licence.txt") + "\n");
  SetupRun run(package_);
  struct Shown {
    const char* section;
    int forward;
    const char* forwardKey;
  };
  const Shown pages[] = {
      {"LANGUAGE_DIALOG", kControlNext, "Next"},      {"WELCOME_DIALOG", kControlNext, "Next"},
      {"LICENSE_DIALOG", kControlLicenseYes, "Yes"},  {"README_DIALOG", kControlNext, "Next"},
      {"USER_INFO_DIALOG", kControlNext, "Next"},     {"TARGET_DIRECTORY_DIALOG", kControlNext, "Next"},
      {"PROGRAM_GROUP_DIALOG", kControlNext, "Next"}, {"PROGRAM_ICON_OPTIONS_DIALOG", kControlNext, "Next"},
      {"START_DIALOG", kControlNext, "Next"},
  };
  const std::string system = std::to_string(::GetACP());
  for (const Shown& shown : pages) {
    SCOPED_TRACE(shown.section);
    const HWND page = WaitForWidePage(run, ShownChinese(shown.section, "Dialog_Title"));
    ASSERT_NE(page, nullptr) << "no page captioned in Chinese; shown: " << WindowText(run.Windows(kBoxClass).front());
    EXPECT_EQ(WideControlText(page, kControlText1), ShownChinese(shown.section, "Static1"));
    EXPECT_EQ(WideControlText(page, shown.forward), ShownChinese(shown.section, shown.forwardKey));
    if (std::string(shown.section) != "LICENSE_DIALOG") {
      EXPECT_EQ(WideControlText(page, IDCANCEL), ShownChinese(shown.section, "Cancel"));
    } else {
      ExpectLicenceShownInChinese(page, licence);
    }
    if (std::string(shown.section) == "LANGUAGE_DIALOG") {
      EXPECT_GE(::SendDlgItemMessageA(page, kControlList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>("Chinese")),
                0)
          << "Chinese is offered";
    }
    ::UpdateWindow(page);
    SaveScreenshot(page, "chinese-" + system + "-" + shown.section);
    if (std::string(shown.section) == "WELCOME_DIALOG") ExpectChineseExitQuestion(run, page, kControlResume);
    if (std::string(shown.section) == "START_DIALOG") {
      ExpectChineseExitQuestion(run, page, kControlExitSetup);
      break;
    }
    Leave(page, shown.forward);
  }
  EXPECT_EQ(run.WaitForExit(), 0);
  ExpectNothingInstalled();
}

// The progress and finish pages of the Chinese wizard on every system: the
// status line joins the language's step text and the path being copied,
// each read in its own code page; the finish page's check boxes speak
// Chinese too.
TEST_F(SetupWizard, ChineseProgressAndFinishPagesReadRightOnEverySystem) {
  language_ = "Chinese";
  constexpr int kRows = 100;
  std::string rows = "[APPLICATION_FOLDERS]\n%AppDir%\n[APPLICATION_FILES]\n";
  for (int i = 0; i < kRows; ++i) rows += "1,Bin/pixora.dat,%AppDir%\\copy" + std::to_string(i) + ".dat,0,0\n";
  WriteScript(
      "FinishDialog=Yes\n[FINISH_DIALOG]\nShow_ViewReadme_CheckBox=Yes\nShow_ViewReadme_Checked=No\n"
      "Readme_Pathname=%AppDir%\\copy0.dat\nShow_RunApplication_CheckBox=Yes\n"
      "Show_RunApplication_Checked=No\nApplication_Pathname=%AppDir%\\copy0.dat\n",
      rows);
  SetupRun run(package_);
  const std::string system = std::to_string(::GetACP());
  const HWND progress = WaitForWidePage(run, ShownChinese("PROCESS_DIALOG", "Dialog_Title"));
  ASSERT_NE(progress, nullptr) << "no progress page captioned in Chinese";
  EXPECT_EQ(WideControlText(progress, IDCANCEL), ShownChinese("PROCESS_DIALOG", "Cancel"));
  const std::wstring copying =
      ShownChinese("PROCESS_DIALOG", "StepFiles") + L": " + FromCodePage(Installed("copy"), CP_ACP);
  std::wstring status;
  EXPECT_TRUE(WaitUntil(
      [&] {
        status = WideControlText(progress, kControlStatusText);
        return status.rfind(copying, 0) == 0 && status.size() > copying.size();
      },
      30000))
      << "the status line does not read as the Chinese step and the copied file's path";
  SaveScreenshot(progress, "chinese-" + system + "-PROCESS_DIALOG");

  // A hundred files on a busy machine: the whole installation's time.
  const HWND finish = WaitForWidePage(run, ShownChinese("FINISH_DIALOG", "Dialog_Title"), 120000);
  ASSERT_NE(finish, nullptr) << "no finish page captioned in Chinese";
  EXPECT_EQ(WideControlText(finish, kControlText1), ShownChinese("FINISH_DIALOG", "Static1"));
  EXPECT_EQ(WideControlText(finish, kControlText2), ShownChinese("FINISH_DIALOG", "Static2"));
  EXPECT_EQ(WideControlText(finish, kControlFinish), ShownChinese("FINISH_DIALOG", "Finish"));
  EXPECT_EQ(WideControlText(finish, kControlViewReadme), ShownChinese("FINISH_DIALOG", "Check1"));
  EXPECT_EQ(WideControlText(finish, kControlRunApplication), ShownChinese("FINISH_DIALOG", "Check2"));
  ::UpdateWindow(finish);
  SaveScreenshot(finish, "chinese-" + system + "-FINISH_DIALOG");
  PressButton(finish, kControlFinish);
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(FileSize(Installed("copy" + std::to_string(kRows - 1) + ".dat")), kDataSize);
}

// English texts stay what they were on a Chinese system: the language file
// names code page 1252, whose texts read alike in 936 where they are ASCII.
TEST_F(SetupWizard, EnglishPagesOnAChineseSystem) {
  if (::GetACP() != 936) GTEST_SKIP() << "for the Chinese system's entry (code page " << ::GetACP() << ")";
  WriteScript("WelcomeDialog=Yes\nTargetDirectoryDialog=Yes\n", "");
  SetupRun run(package_);
  for (const char* section : {"WELCOME_DIALOG", "TARGET_DIRECTORY_DIALOG"}) {
    const HWND page = WaitForPage(run, LanguageText("English.dat", section, "Dialog_Title"));
    ASSERT_NE(page, nullptr) << section;
    EXPECT_EQ(ControlText(page, kControlNext), LanguageText("English.dat", section, "Next"));
    EXPECT_EQ(WideControlText(page, kControlNext), FromCodePage(LanguageText("English.dat", section, "Next"), 1252));
    Leave(page, kControlNext);
  }
  EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
