// Pixora's distribution folder used as a user uses it, under Wine, driven
// from outside: setup.exe walked through every page in English and in
// Chinese, the installed files, shortcuts, registry values and setup.log
// checked, Pixora started from the finish page and used (open, mosaic,
// save, reopen, restore), uninstall.exe run, and the machine compared with
// how it was before; a second installation offers to remove the first.
#include <gtest/gtest.h>

#include <objbase.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "automation.h"
#include "command_ids.h"
#include "engine/archive_reader.h"
#include "engine/uninstall_log_reader.h"
#include "installer_automation.h"
#include "product_state.h"
#include "product_wizard.h"
#include "test_pictures.h"
#include "ui/res/dialog_resources.h"
#include "uninstall_resources.h"
#include "zip_contents.h"

namespace {

using namespace product;
using setup_gui::IdentifyPage;
using setup_gui::SetupRun;
using setup_gui::WizardPage;
using Section = uninstall_log_format::Section;

constexpr char kDist[] = PIXORA_DIST_DIR;
constexpr char kVersion[] = PIXORA_VERSION;
// SetUp asserts that setup.zip holds exactly as many entries as this list.
const std::vector<std::string> kZipEntries = {"pixora.exe", "SaveJPG.dll", "help.htm",
                                              "readme.txt", "license.txt", "uninstall.exe"};

std::string DistPath(const std::string& name) { return std::string(kDist) + "\\" + name; }

// A key's value in one of the package's language files, as the bytes stand
// (code page 936 for Chinese.dat), with the product name put in.
std::string LanguageText(const std::string& file, const std::string& section, const std::string& key) {
  // The language files use CR LF lines, so the trailing '\r' is stripped before comparing.
  std::istringstream lines(ReadBytes(DistPath(file)));
  std::string line;
  bool inSection = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      // Each section header switches matching on or off, so a key is found only inside the
      // requested section.
      inSection = line == "[" + section + "]";
    } else if (inSection && line.compare(0, key.size() + 1, key + "=") == 0) {
      std::string text = line.substr(key.size() + 1);
      // Replaces every occurrence; 13 is the length of "%ProductName%".
      for (std::size_t at; (at = text.find("%ProductName%")) != std::string::npos;) text.replace(at, 13, "Pixora");
      return text;
    }
  }
  // A missing key records a non-fatal failure and returns empty, so the caller's comparison also
  // fails.
  ADD_FAILURE() << "no " << section << "/" << key << " in " << file;
  return std::string();
}

// The machine as it was: every line of one snapshot in the other.
void ExpectSameMachine(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::vector<std::string> left;
  std::vector<std::string> lost;
  // std::set_difference needs both lists sorted, which Snapshot guarantees. `left` holds lines
  // only in `after`, and `lost` holds lines only in `before`.
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(left));
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(lost));
  for (const std::string& line : left) ADD_FAILURE() << "left behind: " << line;
  for (const std::string& line : lost) ADD_FAILURE() << "gone though there before: " << line;
}

std::string SavedPicturePath(const std::string& name) { return setup_gui::TestProgramFolder() + "\\" + name + ".bmp"; }

void SaveScreen(const std::string& name) {
  setup_gui::SaveBmp(setup_gui::ReadSettledScreen(setup_gui::WholeScreen()), SavedPicturePath(name));
}

// The target of a shell link, read back through the shell's own link object.
std::string LinkTarget(const std::string& linkPath) {
  IShellLinkA* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
    return "(no link object)";
  std::string target = "(unreadable)";
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t widePath[MAX_PATH] = {};
    ::MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, widePath, MAX_PATH);
    char path[MAX_PATH] = {};
    if (SUCCEEDED(file->Load(widePath, STGM_READ)) && SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)))
      target = path;
    file->Release();
  }
  link->Release();
  return target;
}

// The visible top-level windows of one process (0: of every process).
struct WindowSearch {
  // 0 means windows of every process.
  DWORD processId;
  std::vector<HWND> found;
};

// Always returns TRUE, so EnumWindows visits every top-level window.
BOOL CALLBACK CollectVisibleWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if ((search->processId == 0 || owner == search->processId) && ::IsWindowVisible(window))
    search->found.push_back(window);
  return TRUE;
}

// When the attributes cannot be read, the zeroed struct yields an all-zero FILETIME.
FILETIME LastWrite(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The choices a walk makes on the way.
struct Walk {
  const char* languageFile;   // the language the pages after the language page speak
  const char* languageEntry;  // chosen on the language page
  // The start of every picture name saved during the walk.
  std::string picturePrefix;
  // Whether the finish page's start box stays ticked.
  bool runPixora;
};

class ProductPackage : public testing::Test {
protected:
  // Once per suite, for the shell link objects LinkTarget creates.
  static void SetUpTestSuite() { ::CoInitialize(nullptr); }
  static void TearDownTestSuite() { ::CoUninitialize(); }

  void SetUp() override {
    places_ = FindProductPlaces();
    // Clears leftovers of any earlier run, so the test's first snapshot shows a machine without
    // the product.
    ForgetPixora(places_);
    // A setup.zip that cannot be read gives an empty list, which the assertion then rejects.
    zip_ = ReadZip(DistPath("setup.zip")).value_or(std::vector<ZipEntry>{});
    ASSERT_EQ(zip_.size(), kZipEntries.size()) << "setup.zip of the distribution folder";
  }
  void TearDown() override {
    // Pixora is closed first so its running program file does not block the removal.
    CloseEveryPixora();
    ForgetPixora(places_);
  }

  const ZipEntry& Entry(const std::string& name) const {
    for (const ZipEntry& entry : zip_)
      if (entry.name == name) return entry;
    // Throws rather than asserts, so the method can return a reference.
    throw std::runtime_error("no entry " + name);
  }

  // Every page from the language page to the finish page, each checked
  // against its language file and saved as a picture.
  void WalkWizard(const SetupRun& run, const Walk& walk) {
    // The page sequence expected from the language page to the finish page, with every option
    // taken.
    const WizardPage order[] = {WizardPage::Language,    WizardPage::Welcome,         WizardPage::License,
                                WizardPage::Readme,      WizardPage::TargetDirectory, WizardPage::ProgramGroup,
                                WizardPage::IconOptions, WizardPage::Start,           WizardPage::Progress,
                                WizardPage::Finish};
    HWND previous = nullptr;
    int number = 0;
    for (const WizardPage expected : order) {
      SCOPED_TRACE(setup_gui::PageSection(expected));
      const HWND page = setup_gui::WaitForNewDialog(run, previous, 30000);
      ASSERT_NE(page, nullptr) << "the page did not come";
      ASSERT_EQ(IdentifyPage(page), expected) << "shown instead: " << setup_gui::WindowText(page);
      // The language page speaks the script's first language; every later
      // page the chosen one.
      const char* file = expected == WizardPage::Language ? "English.dat" : walk.languageFile;
      EXPECT_EQ(setup_gui::WindowText(page), LanguageText(file, setup_gui::PageSection(expected), "Dialog_Title"));
      CheckPage(page, expected, walk);
      // An ASSERT inside CheckPage leaves only CheckPage, so the walk has to stop here itself.
      if (HasFatalFailure()) return;
      char name[64];
      // With prefix "product-english", the third page gives "product-english-03-" followed by its
      // section name in lower case.
      std::snprintf(name, sizeof name, "%s-%02d-%s", walk.picturePrefix.c_str(), ++number,
                    Lower(setup_gui::PageSection(expected)).c_str());
      // The progress page has no button to press; it goes away when copying ends, which may take
      // up to 60 s.
      if (expected == WizardPage::Progress) {
        SaveScreen(name);
        ASSERT_TRUE(setup_gui::WaitUntil([&] { return !::IsWindowVisible(page); }, 60000)) << "installation hangs";
      } else {
        SaveScreen(name);
        ASSERT_TRUE(setup_gui::PressAndWaitGone(page, setup_gui::ForwardButton(expected), 20000));
      }
      previous = page;
    }
  }

  void CheckPage(HWND page, WizardPage which, const Walk& walk) {
    using setup_gui::ControlText;
    using setup_gui::IsChecked;
    using setup_gui::IsShownAndEnabled;
    switch (which) {
      case WizardPage::Language: {
        // The list must hold exactly two languages. The chosen entry is selected here, and
        // WalkWizard then presses the page's forward button.
        const HWND list = ::GetDlgItem(page, kControlList);
        ASSERT_EQ(::SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
        // Starting the search at -1 searches the whole list.
        const LRESULT entry = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(walk.languageEntry));
        ASSERT_NE(entry, LB_ERR);
        EXPECT_EQ(::SendMessageA(list, LB_GETCURSEL, 0, 0), 0) << "English is the first choice";
        ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        break;
      }
      case WizardPage::License:
        // rfind with position 0 tests that the text starts with the heading.
        EXPECT_EQ(ControlText(page, kControlEdit).rfind(std::string("Pixora ") + kVersion + " - Licence Agreement", 0),
                  0u)
            << ControlText(page, kControlEdit).substr(0, 80);
        break;
      case WizardPage::Readme:
        EXPECT_NE(ControlText(page, kControlEdit).find("Pixora hides part of a photograph behind a block mosaic."),
                  std::string::npos);
        break;
      case WizardPage::TargetDirectory: {
        EXPECT_EQ(ControlText(page, kControlEdit), places_.appDir);
        // The space the package needs: every file once, SaveJPG.dll twice.
        long kilobytes = 0;
        // Each file is rounded up to whole kilobytes: 1 byte and 1024 bytes each count 1 KB, and
        // 1025 bytes count 2 KB.
        for (const ZipEntry& entry : zip_) kilobytes += static_cast<long>((entry.bytes.size() + 1023) / 1024);
        kilobytes += static_cast<long>((Entry("SaveJPG.dll").bytes.size() + 1023) / 1024);
        EXPECT_EQ(ControlText(page, kControlRequiredSpace), std::to_string(kilobytes) + " KB");
        EXPECT_TRUE(IsShownAndEnabled(page, kControlNext));
        break;
      }
      case WizardPage::ProgramGroup: EXPECT_EQ(ControlText(page, kControlEdit), "Pixora"); break;
      case WizardPage::IconOptions:
        for (int id : {kControlDesktopYes, kControlDesktopNo, kControlQuickLaunchYes, kControlQuickLaunchNo})
          EXPECT_TRUE(IsShownAndEnabled(page, id)) << id;
        EXPECT_TRUE(IsChecked(page, kControlDesktopYes));
        EXPECT_TRUE(IsChecked(page, kControlQuickLaunchYes));
        break;
      case WizardPage::Start: {
        const std::string summary = ControlText(page, kControlEdit);
        // The target folder must stand on its own indented line of the summary.
        EXPECT_NE(summary.find("\r\n  " + places_.appDir + "\r\n"), std::string::npos) << summary;
        EXPECT_NE(summary.find("\r\n  Pixora"), std::string::npos) << summary;
        break;
      }
      case WizardPage::Finish:
        EXPECT_TRUE(IsShownAndEnabled(page, kControlViewReadme));
        EXPECT_FALSE(IsChecked(page, kControlViewReadme)) << "the readme box starts unticked";
        EXPECT_TRUE(IsShownAndEnabled(page, kControlRunApplication));
        EXPECT_TRUE(IsChecked(page, kControlRunApplication)) << "the start box starts ticked";
        EXPECT_EQ(ControlText(page, kControlRunApplication),
                  LanguageText(walk.languageFile, "FINISH_DIALOG", "Check2"));
        // Unticked here, before WalkWizard presses Finish, so the finish page does not start the
        // program.
        if (!walk.runPixora) ::SendMessageA(::GetDlgItem(page, kControlRunApplication), BM_SETCHECK, BST_UNCHECKED, 0);
        break;
      default: break;
    }
  }

  void Install(const Walk& walk) {
    SetupRun run(kDist, std::string());
    WalkWizard(run, walk);
    if (HasFatalFailure()) return;
    // Setup must end by itself with exit code 0 within 30 s.
    EXPECT_EQ(run.WaitForExit(30000), 0);
  }

  // The files, shortcuts, registry values and setup.log of an installation
  // made with every option on.
  void ExpectInstalled(long sharedCountBefore) {
    // The installed files must match setup.zip byte for byte and keep its time stamps.
    for (const std::string& name : kZipEntries) {
      SCOPED_TRACE(name);
      const std::string path = places_.appDir + "\\" + name;
      const ZipEntry& entry = Entry(name);
      EXPECT_EQ(ReadBytes(path), entry.bytes);
      const FILETIME written = LastWrite(path);
      EXPECT_EQ(::CompareFileTime(&entry.lastWrite, &written), 0) << "the file keeps the time stored in setup.zip";
    }
    EXPECT_EQ(ReadBytes(places_.sharedJpegWriter), Entry("SaveJPG.dll").bytes);
    // -1 means no count existed, so the expected count is 1; otherwise it is one more, for example
    // 1 before gives 2.
    EXPECT_EQ(SharedCount(places_.sharedJpegWriter), sharedCountBefore < 0 ? 1 : sharedCountBefore + 1);

    const std::string pixora = places_.appDir + "\\pixora.exe";
    // Each shortcut with its expected target. Both sides are compared in lower case, so only the
    // path and not its letter case matters.
    const std::map<std::string, std::string> links = {
        {places_.programFolder + "\\Pixora.lnk", pixora},
        {places_.programFolder + "\\Pixora Help.lnk", places_.appDir + "\\help.htm"},
        {places_.programFolder + "\\Pixora Readme.lnk", places_.appDir + "\\readme.txt"},
        {places_.programFolder + "\\Uninstall Pixora.lnk", places_.appDir + "\\uninstall.exe"},
        {places_.desktop + "\\Pixora.lnk", pixora},
        {places_.quickLaunch + "\\Pixora.lnk", pixora},
    };
    for (const auto& [link, target] : links) EXPECT_EQ(Lower(LinkTarget(link)), Lower(target)) << link;
    // Exactly the four shortcuts, and nothing more, in the Start-menu folder.
    EXPECT_EQ(TreeOf(places_.programFolder).size(), 4u);

    std::string value;
    for (const char* name : {"kbyAppDir", "AppDir"}) {
      ASSERT_TRUE(ReadMachineText(kProductKey, name, value)) << name;
      EXPECT_EQ(value, places_.appDir);
    }
    ASSERT_TRUE(ReadMachineText(kProductKey, "AppShortcutFolder", value));
    EXPECT_EQ(value, "Pixora");
    ASSERT_TRUE(ReadMachineText(kProductKey, "Version", value));
    EXPECT_EQ(value, kVersion);
    ASSERT_TRUE(ReadMachineText(kUninstallKey, "DisplayName", value));
    EXPECT_EQ(value, std::string("Pixora ") + kVersion);
    ASSERT_TRUE(ReadMachineText(kUninstallKey, "UninstallString", value));
    EXPECT_EQ(value, "\"" + places_.appDir + "\\uninstall.exe\"");
    // .jpg stays with whatever program had it.
    char jpgClass[256] = {};
    LONG size = sizeof jpgClass;
    // Reads the default value of HKCR\.jpg; when there is none, there is nothing to check.
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, ".jpg", jpgClass, &size) == ERROR_SUCCESS) {
      EXPECT_EQ(std::string(jpgClass).find("Pixora"), std::string::npos) << jpgClass;
    }

    ExpectSetupLog(links);
  }

  void ExpectSetupLog(const std::map<std::string, std::string>& links) {
    const std::string stored = ReadBytes(places_.appDir + "\\setup.log");
    ASSERT_FALSE(stored.empty());
    EXPECT_NE(stored.front(), '[') << "setup.log is stored scrambled";
    // The stored file is read back through the log reader.
    const auto log = ReadUninstallLog(stored);
    ASSERT_TRUE(log.has_value()) << "setup.log does not read back";
    const auto& common = log->Lines(Section::Common);
    ASSERT_EQ(common.size(), uninstall_log_format::kCommonLineCount);
    EXPECT_EQ(common[0], "Application_Name=Pixora");

    // Lower case and a set make the comparison ignore letter case and line order.
    const auto asSet = [](const std::vector<std::string>& lines) {
      std::set<std::string> set;
      for (const std::string& line : lines) set.insert(Lower(line));
      return set;
    };
    std::set<std::string> appFiles;
    for (const std::string& name : kZipEntries) appFiles.insert(Lower(places_.appDir + "\\" + name));
    for (const auto& [link, target] : links) appFiles.insert(Lower(link));
    appFiles.insert(Lower(places_.appDir + "\\setup.log"));
    // The registry values as they were before, for the uninstaller to put
    // back: the installation writes values, so it keeps that record.
    appFiles.insert(Lower(places_.appDir + "\\setupreg.log"));
    // The uninstaller's newer texts in the installation's language.
    appFiles.insert(Lower(places_.appDir + "\\setupmsg.log"));
    EXPECT_EQ(asSet(log->Lines(Section::AppFiles)), appFiles);
    EXPECT_EQ(asSet(log->Lines(Section::SharedFiles)), std::set<std::string>{Lower(places_.sharedJpegWriter)});
    EXPECT_TRUE(log->Lines(Section::StdFiles).empty());
    EXPECT_EQ(asSet(log->Lines(Section::AppDir)), std::set<std::string>{Lower(places_.appDir)});
    EXPECT_TRUE(log->Lines(Section::Fonts).empty());
    EXPECT_TRUE(log->Lines(Section::RegDlls).empty());
    const std::set<std::string> values = asSet(log->Lines(Section::RegValues));
    for (const char* name : {"kbyappdir", "appdir", "appshortcutfolder", "version"})
      EXPECT_EQ(values.count(std::string("hklm,software\\pixora,") + name), 1u) << name;
    for (const char* name : kRegistrationValueNames)
      EXPECT_EQ(values.count(Lower(std::string("HKLM,") + kUninstallKey + "," + name)), 1u) << name;
    // Equality with this total also rules out extra values: 4 product values + 13 registration
    // names + (2 × 8 + 5 = 21) Open-with values = 38.
    EXPECT_EQ(values.size(), 4u + std::size(kRegistrationValueNames) + kOpenWithValueCount);
    EXPECT_EQ(asSet(log->Lines(Section::RegEntry)).count(Lower(std::string("HKLM,") + kUninstallKey)), 1u);
  }

  // Pixora as the finish page started it: from the installed folder.
  HWND WaitForStartedPixora() {
    HWND main = nullptr;
    // Null when no main window appears within 30 s.
    setup_gui::WaitUntil([&] { return (main = ::FindWindowW(pixora::win::kMainWindowClass, nullptr)) != nullptr; },
                         30000);
    return main;
  }

  static void CloseEveryPixora() {
    // At most five windows are closed, so a window that will not close cannot keep the loop going.
    for (int i = 0; i < 5; ++i) {
      const HWND main = ::FindWindowW(pixora::win::kMainWindowClass, nullptr);
      if (!main) return;
      pixora::gui::Pixora app(main);  // closes it when it goes
    }
  }

  // Drives the uninstaller of process `processId` as a user: Yes on its
  // question, `sharedAnswer` on each shared-file question, Close at the
  // end; waits until it has ended. Pictures of its windows are saved.
  void DriveUninstaller(DWORD processId, const char* languageFile, int sharedAnswer, const std::string& prefix) {
    ConfirmRemoval(processId, languageFile, prefix);
    if (HasFatalFailure()) return;
    DriveRemovalToTheEnd(processId, languageFile, sharedAnswer, prefix);
  }

  // A visible dialog of the process with the control, or null.
  static HWND DialogWith(DWORD processId, int id) {
    // The first visible window of the process that has a control with this id.
    for (HWND window : VisibleWindowsOf(processId))
      if (::GetDlgItem(window, id)) return window;
    return nullptr;
  }

  // Yes to the uninstaller's question.
  void ConfirmRemoval(DWORD processId, const char* languageFile, const std::string& prefix) {
    HWND confirm = nullptr;
    // Waits up to 30 s for the confirmation dialog.
    ASSERT_TRUE(
        setup_gui::WaitUntil([&] { return (confirm = DialogWith(processId, kControlQuestion)) != nullptr; }, 30000))
        << "the uninstaller asks nothing";
    EXPECT_EQ(setup_gui::WindowText(confirm), LanguageText(languageFile, "UNINSTALL_DIALOG", "Title"));
    SaveScreen(prefix + "-1-question");
    ASSERT_TRUE(setup_gui::PressAndWaitGone(confirm, IDYES));
  }

  // From the confirmed removal to the uninstaller's end.
  void DriveRemovalToTheEnd(DWORD processId, const char* languageFile, int sharedAnswer, const std::string& prefix) {
    const auto dialogWith = [&](int id) { return DialogWith(processId, id); };
    const std::string closeText = LanguageText(languageFile, "UNINSTALL_DIALOG", "Close");
    int sharedQuestions = 0;
    HWND progress = nullptr;
    // A single polling function both answers shared-file questions and detects the end. After
    // answering a question it returns false, so the wait goes on. The wait ends only when the
    // Close/Cancel button carries the language file's Close text.
    const bool ended = setup_gui::WaitUntil(
        [&] {
          if (const HWND shared = dialogWith(kControlSharedQuestion)) {
            SaveScreen(prefix + "-2-shared-file");
            ++sharedQuestions;
            setup_gui::PressAndWaitGone(shared, sharedAnswer);
            return false;
          }
          progress = dialogWith(kControlCloseOrCancel);
          // This button shows a different label while removal runs.
          return progress && setup_gui::ControlText(progress, kControlCloseOrCancel) == closeText;
        },
        60000);
    ASSERT_TRUE(ended) << "the uninstaller did not finish";
    sharedQuestions_ = sharedQuestions;
    SaveScreen(prefix + "-3-done");
    // The summary is read before Close is pressed, since the dialog then goes away.
    uninstallSummary_ = setup_gui::ControlText(progress, kControlStatus);
    setup_gui::PressButton(progress, kControlCloseOrCancel);
    // OpenProcess fails when the process has already ended, and then there is nothing to wait for.
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process) {
      EXPECT_EQ(::WaitForSingleObject(process, 20000), WAIT_OBJECT_0) << "the uninstaller does not end";
      ::CloseHandle(process);
    }
    // uninstall.exe, and the folder it is in, go just after its end without
    // a restart; only the copy that removed them waits for the next start
    // of Windows in a private temporary folder. Have Wine do what that
    // start does, once the copy is done.
    EXPECT_TRUE(setup_gui::WaitUntil([&] { return !PathExists(places_.appDir); }, 20000))
        << "left: " << testing::PrintToString(TreeOf(places_.appDir));
    // Waits for every uninstall.exe, including the copy that removes the uninstaller's file.
    EXPECT_TRUE(setup_gui::WaitUntil([] { return !setup_gui::ProgramRunning("uninstall.exe"); }, 20000));
    RunWineRestartActions();
  }

  // Starts the installed uninstall.exe as its Start-menu shortcut does.
  DWORD StartUninstaller() {
    const std::string program = places_.appDir + "\\uninstall.exe";
    std::string commandLine = "\"" + program + "\"";
    PROCESS_INFORMATION process{};
    if (!gui_automation::StartProcess(program, commandLine, places_.appDir, process)) return 0;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return process.dwProcessId;
  }

  static std::vector<HWND> VisibleWindowsOf(DWORD processId) {
    WindowSearch search{processId, {}};
    ::EnumWindows(&CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // The process that shows the uninstaller's question (started by someone
  // else, such as setup.exe's reinstall prompt); 0 if none comes.
  static DWORD WaitForUninstallerProcess() {
    DWORD found = 0;
    setup_gui::WaitUntil(
        [&] {
          for (HWND window : VisibleWindowsOf(0))
            if (::GetDlgItem(window, kControlQuestion)) ::GetWindowThreadProcessId(window, &found);
          return found != 0;
        },
        30000);
    return found;
  }

  static void RunWineRestartActions() {
    char system[MAX_PATH] = {};
    ::GetSystemDirectoryA(system, MAX_PATH);
    const std::string program = std::string(system) + "\\wineboot.exe";
    if (!PathExists(program)) return;  // not Wine: the restart is the user's
    std::string commandLine = "\"" + program + "\" -r";
    PROCESS_INFORMATION process{};
    // Waits up to 60 s for it to finish.
    if (!gui_automation::StartProcess(program, commandLine, std::string(), process)) return;
    ::WaitForSingleObject(process.hProcess, 60000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }

  // Pixora as the finish page started it, used as a user would: a picture
  // opened, a rectangle covered, saved as a stored-area JPEG (through the
  // installed SaveJPG.dll), opened again and restored.
  void UsePixora(HWND main) {
    namespace pg = pixora::gui;
    using namespace pixora::win;
    pg::Pixora app(main);
    wchar_t image[MAX_PATH] = {};
    // The process's program path proves which copy of Pixora runs.
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, app.processId());
    ASSERT_NE(process, nullptr);
    ::GetModuleFileNameExW(process, nullptr, image, MAX_PATH);
    ::CloseHandle(process);
    wchar_t installed[MAX_PATH] = {};
    ::MultiByteToWideChar(CP_ACP, 0, (places_.appDir + "\\pixora.exe").c_str(), -1, installed, MAX_PATH);
    EXPECT_EQ(_wcsicmp(image, installed), 0) << "Pixora runs from its installed folder";

    // Enabled states as five digits, in the order Restore, Save, Mosaic, Save As, Save With
    // Password. For example "00011" means only the two save-as commands are on.
    const auto states = [&] {
      std::string s;
      for (int id : {kCmdRestore, kCmdSave, kCmdMosaic, kCmdSaveAs, kCmdSaveWithPassword})
        s += ::IsWindowEnabled(app.control(id)) ? '1' : '0';
      return s;
    };
    // The worst tile difference between the view and `expected` inside the given rectangle.
    const auto worstDifference = [&](const pg::TestPicture& expected, int x, int y, int w, int h) {
      const pg::ScreenPixels shown = app.viewPixels(expected.width, expected.height);
      return pg::worstTileDifference(pg::TestPicture{shown.width, shown.height, shown.pixels}, expected, x, y, w, h);
    };
    const auto viewShows = [&](const pg::TestPicture& expected) {
      double worst = 1e9;
      // Keeps polling until the view is close enough, and returns the last measure so a failing
      // EXPECT_LE can report it.
      pg::waitUntil([&] { return (worst = worstDifference(expected, 0, 0, expected.width, expected.height)) <= 8.0; });
      return worst;
    };

    // A 97 × 61 rectangle at (20, 15) inside a 160 × 120 picture.
    constexpr int kX = 20, kY = 15, kW = 97, kH = 61;
    const pg::TestPicture picture = pg::detailPicture(160, 120);
    const pg::TestPicture covered = pg::referenceMosaic(picture, kX, kY, kW, kH, 16);
    const std::wstring picturePath = pg::temporaryPath(L"product-picture.bmp");
    const std::wstring savedPath = pg::temporaryPath(L"product-covered.jpg");
    ::DeleteFileW(savedPath.c_str());
    pg::writeBmp(picturePath, picture);

    app.openThroughDialog(picturePath);
    // After opening, only the two save-as commands are enabled.
    ASSERT_TRUE(pg::waitUntil([&] { return states() == "00011"; })) << states();
    app.dragInView(POINT{kX, kY}, POINT{kX + kW, kY + kH});
    // Mosaic becomes enabled only once a rectangle has been dragged.
    ASSERT_TRUE(pg::waitUntil([&] { return ::IsWindowEnabled(app.control(kCmdMosaic)) != FALSE; }));
    pg::Pixora::clickButton(app.mainWindow(), kCmdMosaic);
    // After the mosaic, all five commands are enabled.
    ASSERT_TRUE(pg::waitUntil([&] { return states() == "11111"; })) << states();
    EXPECT_LE(viewShows(covered), 8.0) << "the mosaic is not shown";
    SaveScreen("product-pixora-mosaic");

    app.focusMainWindow();
    // The shortcut leads to a file dialog with this title, which is answered with `savedPath`.
    pg::pressKeys({VK_CONTROL, 'A'});
    app.answerFileDialog(L"保存文件", savedPath);
    ASSERT_TRUE(pg::waitUntil([&] { return ::GetFileAttributesW(savedPath.c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "nothing saved";

    app.openThroughDialog(savedPath);
    // The reopened JPEG enables only Restore.
    ASSERT_TRUE(pg::waitUntil([&] { return states() == "10000"; })) << "reopened: " << states();
    EXPECT_LE(viewShows(covered), 8.0) << "the saved file does not show the covered picture";
    // Inside the rectangle the reopened view must still differ from the original by at least 15,
    // so the hidden area is not visible.
    EXPECT_GE(worstDifference(picture, kX, kY, kW, kH), 15.0) << "the covered area shows through";

    app.focusMainWindow();
    // The Restore shortcut; afterwards every command but Restore and Mosaic is enabled.
    pg::pressKeys({VK_CONTROL, 'U'});
    EXPECT_LE(viewShows(picture), 8.0) << "Restore did not bring the area back";
    EXPECT_EQ(states(), "01011");
    SaveScreen("product-pixora-restored");
    ::DeleteFileW(picturePath.c_str());
    ::DeleteFileW(savedPath.c_str());
  }

  // Stays -1 until DriveRemovalToTheEnd counts the questions.
  int sharedQuestions_ = -1;
  // The final status text of the last uninstallation driven.
  std::string uninstallSummary_;
  ProductPlaces places_;
  // Read in SetUp; Entry looks names up here.
  std::vector<ZipEntry> zip_;
};

// --- the package itself ------------------------------------------------------

TEST_F(ProductPackage, DistributionFolderHoldsTheProductAndTheInstallerReadsItsZip) {
  for (const char* name : {"setup.exe", "Setup.ini", "English.dat", "Chinese.dat", "readme.txt", "license.txt"})
    EXPECT_TRUE(PathExists(DistPath(name))) << name;
  std::vector<std::string> names;
  for (const ZipEntry& entry : zip_) {
    names.push_back(entry.name);
    // Every entry must have passed its CRC check and hold data.
    EXPECT_TRUE(entry.crcChecked) << entry.name;
    EXPECT_FALSE(entry.bytes.empty()) << entry.name;
  }
  std::vector<std::string> expected = kZipEntries;
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  // The built files went in as they are.
  EXPECT_EQ(Entry("help.htm").bytes, ReadBytes(PIXORA_HELP_HTM));
  // An executable's file starts with "MZ".
  EXPECT_EQ(Entry("pixora.exe").bytes.substr(0, 2), "MZ");
  EXPECT_EQ(Entry("uninstall.exe").bytes.substr(0, 2), "MZ");
  EXPECT_EQ(Entry("readme.txt").bytes, ReadBytes(DistPath("readme.txt")));
  // Checks the first line: in "ab\r\n" the '\n' is at 3, one past the "\r\n" at 2.
  EXPECT_EQ(Entry("readme.txt").bytes.find('\n'), Entry("readme.txt").bytes.find("\r\n") + 1) << "CR LF lines";
  EXPECT_EQ(Entry("license.txt").bytes, ReadBytes(DistPath("license.txt")));

  // The installer's own archive reader finds every entry the script names,
  // in any letter case, and extracts it whole.
  ArchiveReader reader;
  ASSERT_TRUE(reader.Open(DistPath("setup.zip")));
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  for (const std::string& name : kZipEntries) {
    const std::string out = std::string(temp) + "product-extract-" + name;
    // Locate gets the lower-case name, to show the letter case of the request does not matter.
    ASSERT_TRUE(reader.Locate(Lower(name))) << name;
    ASSERT_TRUE(reader.ExtractTo(out)) << name;
    EXPECT_EQ(ReadBytes(out), Entry(name).bytes) << name;
    ::DeleteFileA(out.c_str());
  }
  reader.Close();

  // The script asks for no file type, and writes below an extension only
  // its Open-with entry: .jpg stays with its program.
  const std::string script = ReadBytes(DistPath("Setup.ini"));
  EXPECT_EQ(script.find("[FILE_TYPES]"), std::string::npos);
  std::size_t extensionRows = 0;
  // Counts every row that writes below an extension, and checks each one up to its CR LF.
  for (std::size_t at = script.find("value,HKCR,."); at != std::string::npos;
       at = script.find("value,HKCR,.", at + 1), ++extensionRows) {
    const std::string row = script.substr(at, script.find("\r\n", at) - at);
    EXPECT_NE(row.find("\\OpenWithProgids,Pixora.Picture,"), std::string::npos) << row;
  }
  EXPECT_EQ(extensionRows, std::size(kPictureExtensions));
  EXPECT_EQ(script.find('\n'), script.find("\r\n") + 1) << "the installer reads only CR LF lines";
  // No '@' may be left, so every placeholder has been filled in.
  EXPECT_EQ(script.find('@'), std::string::npos) << "every placeholder filled in";
}

// --- install, use, uninstall ---------------------------------------------------

// Another product counts a copy of SaveJPG.dll in the system folder, and
// Pixora's registry key holds a value that no installation wrote: both stay.
TEST_F(ProductPackage, EnglishWizardInstallsPixoraWhichWorksAndUninstallLeavesTheMachineAsItWas) {
  // A copy of the DLL with a count of 1 is put in place before the installation, as another
  // product would leave it.
  ASSERT_TRUE(WriteBytes(places_.sharedJpegWriter, Entry("SaveJPG.dll").bytes));
  SetSharedCount(places_.sharedJpegWriter, 1);
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char licensee[] = "kept by the user";
  ::RegSetValueExA(key, "Licensee", 0, REG_SZ, reinterpret_cast<const BYTE*>(licensee), sizeof licensee);
  ::RegCloseKey(key);
  const std::vector<std::string> before = Snapshot(places_);

  Install({"English.dat", "English", "product-english", true});
  if (HasFatalFailure()) return;
  // The count was 1 before, so 2 is expected.
  ExpectInstalled(1);
  const HWND pixora = WaitForStartedPixora();
  ASSERT_NE(pixora, nullptr) << "the finish page did not start Pixora";
  UsePixora(pixora);
  if (HasFatalFailure()) return;
  CloseEveryPixora();

  const DWORD uninstaller = StartUninstaller();
  ASSERT_NE(uninstaller, 0u);
  // kControlKeep answers any shared-file question; the expected count is 0, because the count only
  // drops back to 1.
  DriveUninstaller(uninstaller, "English.dat", kControlKeep, "product-english-uninstall");
  if (HasFatalFailure()) return;
  EXPECT_EQ(sharedQuestions_, 0) << "another product still counts SaveJPG.dll";
  EXPECT_EQ(uninstallSummary_, LanguageText("English.dat", "UNINSTALL_DIALOG", "Done"));
  ExpectSameMachine(before, Snapshot(places_));
  EXPECT_EQ(SharedCount(places_.sharedJpegWriter), 1);
  EXPECT_EQ(MachineValues(kProductKey),
            std::vector<std::string>{"Licensee=1:" + std::string(licensee, sizeof licensee)});
}

// Pixora still running when the user removes it: the uninstaller names
// its program file before it changes anything; Abort leaves the
// installation whole, and closing Pixora and Retry removes everything.
TEST_F(ProductPackage, UninstallWhilePixoraRunsAsksToCloseItFirst) {
  // The snapshot is taken before installing, for the final comparison.
  const std::vector<std::string> before = Snapshot(places_);
  Install({"English.dat", "English", "product-running", true});
  if (HasFatalFailure()) return;
  ASSERT_NE(WaitForStartedPixora(), nullptr) << "the finish page did not start Pixora";
  // The installed state that an aborted uninstallation must leave as it is.
  const std::vector<std::string> installed = Snapshot(places_);

  // A dialog of that process holding control 0xFFFF, or null after 30 s.
  const auto awaitQuestion = [](DWORD processId) {
    HWND box = nullptr;
    setup_gui::WaitUntil([&] { return (box = DialogWith(processId, 0xFFFF)) != nullptr; }, 30000);
    return box;
  };
  const DWORD first = StartUninstaller();
  ASSERT_NE(first, 0u);
  ConfirmRemoval(first, "English.dat", "product-running-uninstall");
  if (HasFatalFailure()) return;
  const HWND box = awaitQuestion(first);
  ASSERT_NE(box, nullptr) << "no question about the running program";
  EXPECT_EQ(setup_gui::WindowText(box), "Files in Use");
  EXPECT_NE(setup_gui::MessageBoxText(box).find("    " + places_.appDir + "\\pixora.exe\r\n"), std::string::npos)
      << setup_gui::MessageBoxText(box);
  SaveScreen("product-running-uninstall-2-in-use");
  ASSERT_TRUE(setup_gui::PressAndWaitGone(box, IDABORT));
  ASSERT_TRUE(setup_gui::WaitUntil([&] { return VisibleWindowsOf(first).empty(); }, 20000));
  EXPECT_TRUE(setup_gui::WaitUntil([] { return !setup_gui::ProgramRunning("uninstall.exe"); }, 20000));
  ExpectSameMachine(installed, Snapshot(places_));
  // No count existed before this installation, so its count must still be 1.
  ExpectInstalled(-1);

  const DWORD second = StartUninstaller();
  ASSERT_NE(second, 0u);
  ConfirmRemoval(second, "English.dat", "product-running-uninstall-again");
  if (HasFatalFailure()) return;
  const HWND again = awaitQuestion(second);
  ASSERT_NE(again, nullptr) << "no question about the running program";
  // Pixora is closed before Retry, so the second check finds its program file free.
  CloseEveryPixora();
  ASSERT_TRUE(setup_gui::PressAndWaitGone(again, IDRETRY));
  DriveRemovalToTheEnd(second, "English.dat", kControlRemove, "product-running-uninstall-again");
  if (HasFatalFailure()) return;
  EXPECT_EQ(uninstallSummary_, LanguageText("English.dat", "UNINSTALL_DIALOG", "Done"));
  ExpectSameMachine(before, Snapshot(places_));
}

// As on a Chinese Windows: the Chinese wizard, and an uninstallation that
// asks before it removes the shared copy nobody counts any more.
TEST_F(ProductPackage, ChineseWizardInstallsAndUninstallRemovesTheSharedCopyAfterAsking) {
  // The Chinese texts are compared as code page 936 bytes, so the test only runs where the system
  // uses that code page.
  if (::GetACP() != 936) GTEST_SKIP() << "runs as on a Chinese Windows (code page 936)";
  const std::vector<std::string> before = Snapshot(places_);

  // The start box is unticked here, so no Pixora window may appear.
  Install({"Chinese.dat", "Chinese", "product-chinese", false});
  if (HasFatalFailure()) return;
  ExpectInstalled(-1);
  EXPECT_EQ(::FindWindowW(pixora::win::kMainWindowClass, nullptr), nullptr) << "Pixora started though not asked to";

  const DWORD uninstaller = StartUninstaller();
  ASSERT_NE(uninstaller, 0u);
  DriveUninstaller(uninstaller, "Chinese.dat", kControlRemove, "product-chinese-uninstall");
  if (HasFatalFailure()) return;
  // Only this installation counted the copy; the one question gets Remove, and the copy goes.
  EXPECT_EQ(sharedQuestions_, 1);
  ExpectSameMachine(before, Snapshot(places_));
  EXPECT_FALSE(PathExists(places_.sharedJpegWriter));
}

// Setup finds the earlier installation by its registry values; Yes starts
// that installation's uninstaller and ends setup.
TEST_F(ProductPackage, SecondInstallationOffersToRemoveTheFirstAndYesRunsItsUninstaller) {
  const std::vector<std::string> before = Snapshot(places_);
  Install({"English.dat", "English", "product-first", false});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PathExists(places_.appDir + "\\uninstall.exe"));

  // A second run of the same package, while the first installation is still in place.
  SetupRun second(kDist, std::string());
  const HWND prompt = setup_gui::WaitForNewDialog(second, nullptr, 30000);
  ASSERT_NE(prompt, nullptr) << "no reinstall prompt";
  ASSERT_EQ(IdentifyPage(prompt), WizardPage::Reinstall) << setup_gui::WindowText(prompt);
  EXPECT_EQ(setup_gui::WindowText(prompt), LanguageText("English.dat", "REINSTALL_DIALOG", "Dialog_Title"));
  SaveScreen("product-reinstall-prompt");
  setup_gui::PressButton(prompt, kControlReinstallYes);
  EXPECT_EQ(second.WaitForExit(30000), 0);

  // Setup started this uninstaller, so its process is found by its question window.
  const DWORD uninstaller = WaitForUninstallerProcess();
  ASSERT_NE(uninstaller, 0u) << "Yes did not start the earlier installation's uninstaller";
  DriveUninstaller(uninstaller, "English.dat", kControlRemove, "product-reinstall-uninstall");
  if (HasFatalFailure()) return;
  ExpectSameMachine(before, Snapshot(places_));
}

}  // namespace
