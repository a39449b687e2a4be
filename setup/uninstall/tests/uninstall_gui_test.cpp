// uninstall.exe under Wine, as a user meets it: the real setup.exe installs
// a small product (files, shared files, a font, registry keys and values,
// a shortcut, the uninstall registration, a before-uninstall program), then
// the uninstaller is started in the application folder as the uninstall
// registration starts it, and the test answers its windows from outside
// and looks at what is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installer_automation.h"
#include "ui/res/dialog_resources.h"
#include "uninstall_resources.h"

using namespace setup_gui;

namespace {

constexpr char kProduct[] = "PixoraUninstallTest";
constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PixoraUninstallTest";
constexpr char kSharedDllsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char kFontsKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr char kFontName[] = "Pixora Uninstall Sans (TrueType)";
constexpr char kUserKey[] = "Software\\PixoraUninstallTest";
// A key of another product that the installation adds a value to.
constexpr char kForeignKey[] = "SOFTWARE\\PixoraUninstallForeign";
// A file type of the test product; its extension key is shared with
// another program that put a value of its own there first.
constexpr char kFileExtension[] = ".pxuninst";
constexpr char kFileType[] = "PixoraUninstallTest.Picture";
// Values of the user's and of the system that the installation writes
// over: the uninstaller must put each back as it was.
constexpr char kPrefsKey[] = "Software\\PixoraUninstallPrefs";
constexpr char kTextExtension[] = ".txt";
constexpr char kTextType[] = "txtfile";
constexpr char kSessionKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr char kPendingValue[] = "PendingFileRenameOperations";

std::vector<std::string> NamesIn(const std::string& folder) {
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

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// --- Registry ------------------------------------------------------------------

bool ValueExists(HKEY root, const std::string& key, const std::string& name) {
  return ::RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::string TextValue(HKEY root, const std::string& key, const std::string& name) {
  char value[1024] = {};
  DWORD size = sizeof value - 1;
  if (::RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return std::string();
  return value;
}

// -1 when there is no such value.
long long DwordValue(HKEY root, const std::string& key, const std::string& name) {
  DWORD value = 0, size = sizeof value;
  if (::RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return -1;
  return value;
}

void SetText(HKEY root, const std::string& key, const std::string& name, const std::string& text) {
  HKEY opened = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExA(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
  ::RegCloseKey(opened);
}

void SetDword(HKEY root, const std::string& key, const std::string& name, DWORD value) {
  HKEY opened = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExA(opened, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  ::RegCloseKey(opened);
}

void DeleteValue(HKEY root, const std::string& key, const std::string& name) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
  ::RegDeleteValueA(opened, name.c_str());
  ::RegCloseKey(opened);
}

void DeleteTree(HKEY root, const std::string& key) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return;
  char name[256];
  while (::RegEnumKeyA(opened, 0, name, sizeof name) == ERROR_SUCCESS) DeleteTree(opened, name);
  ::RegCloseKey(opened);
  ::RegDeleteKeyA(root, key.c_str());
}

// A key with everything below it, as one text: every subkey, every value
// with its type and bytes, in the registry's order. "missing" when there
// is no such key. Two dumps are equal when nothing in the tree changed.
std::string RegistryTree(HKEY root, const std::string& key) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return key + ": missing\n";
  std::string dump = key + ":\n";
  for (DWORD i = 0;; ++i) {
    char name[16384];
    DWORD nameSize = sizeof name;
    BYTE data[8192];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    if (::RegEnumValueA(opened, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    std::ostringstream line;
    line << "  [" << std::string(name, nameSize) << "] type " << type << ":";
    for (DWORD b = 0; b < dataSize; ++b) line << ' ' << static_cast<int>(data[b]);
    dump += line.str() + "\n";
  }
  std::vector<std::string> subkeys;
  char subkey[256];
  for (DWORD i = 0; ::RegEnumKeyA(opened, i, subkey, sizeof subkey) == ERROR_SUCCESS; ++i) subkeys.push_back(subkey);
  ::RegCloseKey(opened);
  for (const std::string& name : subkeys) dump += RegistryTree(root, key + "\\" + name);
  return dump;
}

// The paths handed to the restart list, lower case, without the "\??\"
// the system puts before them.
std::vector<std::string> PendingRemovals() {
  std::vector<char> data(65536, '\0');
  DWORD size = static_cast<DWORD>(data.size() - 2);
  std::vector<std::string> paths;
  if (::RegGetValueA(HKEY_LOCAL_MACHINE, kSessionKey, kPendingValue, RRF_RT_REG_MULTI_SZ, nullptr, data.data(),
                     &size) != ERROR_SUCCESS)
    return paths;
  // Pairs of source and target; an empty target means removal. The empty
  // targets are empty strings inside the list, so the list is read by its
  // size, not up to the first empty string.
  std::vector<std::string> strings;
  for (std::size_t at = 0; at < size && at < data.size();) {
    strings.emplace_back(data.data() + at);
    at += strings.back().size() + 1;
  }
  for (std::size_t i = 0; i < strings.size(); i += 2) {
    std::string source = strings[i];
    if (source.empty()) continue;  // the list's closing terminator
    const std::string target = i + 1 < strings.size() ? strings[i + 1] : std::string();
    if (source.rfind("\\??\\", 0) == 0) source.erase(0, 4);
    if (target.empty()) paths.push_back(Lower(source));
  }
  return paths;
}

// Whether the restart list replaces `path` with another file.
bool IsPendingReplacement(const std::string& path) {
  std::vector<char> data(65536, '\0');
  DWORD size = static_cast<DWORD>(data.size() - 2);
  if (::RegGetValueA(HKEY_LOCAL_MACHINE, kSessionKey, kPendingValue, RRF_RT_REG_MULTI_SZ, nullptr, data.data(),
                     &size) != ERROR_SUCCESS)
    return false;
  std::vector<std::string> strings;
  for (std::size_t at = 0; at < size && at < data.size();) {
    strings.emplace_back(data.data() + at);
    at += strings.back().size() + 1;
  }
  for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
    std::string target = strings[i + 1];
    if (target.rfind("!", 0) == 0) target.erase(0, 1);
    if (target.rfind("\\??\\", 0) == 0) target.erase(0, 4);
    if (!strings[i].empty() && !target.empty() && Lower(target) == Lower(path)) return true;
  }
  return false;
}

// Whether any uninstall.exe runs: the one a test started, or the copy
// that removes it after its end.
bool UninstallerRunning() { return ProgramRunning("uninstall.exe"); }

// The private folders under the temporary folder that the copies ran from.
std::vector<std::string> AfterExitCopyFolders() {
  char temporary[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temporary);
  std::vector<std::string> folders;
  for (const std::string& name : NamesIn(std::string(temporary)))
    if (name.rfind("PixoraUninstall-", 0) == 0) folders.push_back(std::string(temporary) + name);
  return folders;
}

testing::AssertionResult IsPendingRemoval(const std::string& path) {
  const std::vector<std::string> pending = PendingRemovals();
  if (std::find(pending.begin(), pending.end(), Lower(path)) != pending.end()) return testing::AssertionSuccess();
  testing::AssertionResult result = testing::AssertionFailure();
  result << "not in the restart list:";
  for (const std::string& listed : pending) result << " [" << listed << "]";
  return result;
}

// --- The uninstaller's process --------------------------------------------------

struct WindowSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && ::IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

// uninstall.exe started as the uninstall registration starts it: its
// quoted path as the command line, the application folder as the current
// folder.
class UninstallRun {
public:
  explicit UninstallRun(const std::string& folder, const std::string& arguments = std::string()) {
    const std::string program = folder + "\\uninstall.exe";
    std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
    started_ = gui_automation::StartProcess(program, commandLine, folder, process_);
  }
  ~UninstallRun() {
    if (!started_) return;
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      ::TerminateProcess(process_.hProcess, 99);
      ::WaitForSingleObject(process_.hProcess, 5000);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }
  UninstallRun(const UninstallRun&) = delete;
  UninstallRun& operator=(const UninstallRun&) = delete;

  bool Started() const { return started_; }

  // A visible dialog of this run with the control, or null.
  HWND WaitForDialog(int controlId, int timeoutMs = 15000) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          WindowSearch search{process_.dwProcessId, {}};
          ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
          found = nullptr;
          for (HWND window : search.found)
            if (::GetDlgItem(window, controlId)) found = window;
          return found != nullptr;
        },
        timeoutMs);
    return found;
  }

  int WaitForExit(int timeoutMs = 20000) {
    if (::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) return 0x7FFFFFFF;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
  }

private:
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

// Saves a window's picture once two reads a moment apart agree.
void SaveScreenshot(HWND window, const std::string& name) {
  ::UpdateWindow(window);
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ScreenPixels shown = ReadScreen(rect);
  WaitUntil(
      [&] {
        const ScreenPixels before = shown;
        ::Sleep(60);
        shown = ReadScreen(rect);
        return shown.values == before.values;
      },
      3000);
  SaveBmp(shown, TestProgramFolder() + "\\" + name + ".bmp");
}

// A key's text in a section of a language file, as the bytes stand.
std::string LanguageLine(const std::string& file, const std::string& section, const std::string& key) {
  std::istringstream lines(ReadFileBytes(TestProgramFolder() + "\\lang\\" + file));
  std::string line;
  bool inSection = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[')
      inSection = line == "[" + section + "]";
    else if (inSection && line.compare(0, key.size() + 1, key + "=") == 0)
      return line.substr(key.size() + 1);
  }
  ADD_FAILURE() << "no " << section << "/" << key << " in " << file;
  return std::string();
}

// The uninstaller's texts.
std::string LanguageText(const std::string& file, const std::string& key) {
  return LanguageLine(file, "UNINSTALL_DIALOG", key);
}

// --- The installation -------------------------------------------------------------

class Uninstaller : public testing::Test {
protected:
  void SetUp() override {
    CleanRegistry();
    for (const char* language : {"English.dat", "Chinese.dat"})
      package_.CopyFromTestFolder(std::string("lang\\") + language, language);
    package_.CopyFromTestFolder("uninstall_test.zip", "setup.zip");
    package_.CopyFromTestFolder("setup_test_program.exe");
    // Before the installation: another product counts common.txt twice
    // and has a key of its own with a value.
    ASSERT_TRUE(::CreateDirectoryA(package_.Path("Common").c_str(), nullptr));
    package_.WriteText("Common\\common.txt", "the other product's copy\n");
    package_.WriteText("Common\\counted.txt", "a system file the other product counts\n");
    SetDword(HKEY_LOCAL_MACHINE, kSharedDllsKey, Common("counted.txt"), 1);
    SetDword(HKEY_LOCAL_MACHINE, kSharedDllsKey, Common("common.txt"), 2);
    SetText(HKEY_LOCAL_MACHINE, kForeignKey, "Other", "theirs");
    SetText(HKEY_CLASSES_ROOT, kFileExtension, "Content Type", "image/x-theirs");
  }

  void TearDown() override {
    // The copy that removes the uninstaller after its end finishes first:
    // it hands itself to the restart list, which is cleaned below.
    EXPECT_TRUE(WaitUntil([] { return !UninstallerRunning(); }, 30000)) << "an uninstaller does not end";
    for (const std::string& folder : AfterExitCopyFolders()) {
      for (const std::string& name : NamesIn(folder)) ::DeleteFileA((folder + "\\" + name).c_str());
      ::RemoveDirectoryA(folder.c_str());
    }
    CleanRegistry();
  }

  void CleanRegistry() {
    DeleteTree(HKEY_CURRENT_USER, kUserKey);
    DeleteTree(HKEY_CURRENT_USER, kPrefsKey);
    DeleteTree(HKEY_LOCAL_MACHINE, kForeignKey);
    DeleteTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    DeleteTree(HKEY_CLASSES_ROOT, kFileExtension);
    DeleteTree(HKEY_CLASSES_ROOT, kFileType);
    DeleteValue(HKEY_LOCAL_MACHINE, kFontsKey, kFontName);
    DeleteValue(HKEY_LOCAL_MACHINE, kSessionKey, kPendingValue);
    for (const char* file : {"Shared\\shared.txt", "Common\\common.txt", "Common\\counted.txt"})
      DeleteValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, package_.Path(file));
  }

  std::string App(const std::string& name = std::string()) const {
    return package_.Path(installedFolder_) + (name.empty() ? "" : "\\" + name);
  }
  // A name of the installation's folder with a letter outside ASCII that
  // the system's code page holds, so that paths put into a language's
  // texts are only right when read in the system's code page. On the
  // double-byte systems it stays ASCII: there setup cannot yet make a
  // folder whose name holds double-byte characters.
  static std::string FolderNameOutsideAscii() {
    if (::GetACP() != 1252) return "Installed";
    const std::wstring wide = L"Install\u00E9";
    char bytes[64] = {};
    BOOL lossy = FALSE;
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), bytes,
                                             sizeof bytes, nullptr, &lossy);
    EXPECT_FALSE(lossy) << "code page " << ::GetACP() << " cannot hold the folder name";
    return std::string(bytes, static_cast<std::size_t>(length > 0 ? length : 0));
  }
  std::string Common(const std::string& name) const { return package_.Path("Common\\" + name); }

  // Installs with the real setup.exe, without pages.
  // `beforeUninstall` is the program row's text after the program.
  void Install(bool textLog, const std::string& language = "English", std::string beforeUninstall = std::string()) {
    const std::string p = package_.Folder();
    if (beforeUninstall.empty()) beforeUninstall = ",touch " + p + "\\before-uninstall.txt";
    package_.WriteText(
        "Setup.ini",
        std::string("[GENERAL_INFO]\nProductName=") + kProduct +
            "\nCompanyName=Pixora Team\nProductVersion=1.0\n[SETUP_INFO]\nDefaultInstallationPath=" + App() +
            "\nDefaultDirectoryName=Pixora\nDefaultShortcutFolderName=Pixora\nDefaultSetupLanguage=" + language +
            "\nSetupLanguages=English,Chinese\nSetupType=1\nEnableUninstaller=Yes\n"
            "AddRemoveProgramsDescription=Pixora Uninstall Test\nTextLogFileFormat=" +
            (textLog ? "Yes" : "No") + "\n[DIALOGS]\n[RUNAPPS]\nRunBeforeUninstall=Yes\nBeforeUninstall=" + p +
            "\\setup_test_program.exe" + beforeUninstall +
            "\n"
            "[APPLICATION_FOLDERS]\n%AppDir%\n%AppDir%\\Docs\n%AppDir%\\Fonts\n"
            "[APPLICATION_FILES]\n" +
            extraFileRows_ +
            "1,App/app.txt,%AppDir%\\app.txt,0,0\n"
            "1,App/readme.txt,%AppDir%\\Docs\\readme.txt,16,0,1\n"
            "1,App/control.dll,%AppDir%\\control.dll,2,0\n"
            "1,uninstall.exe,%AppDir%\\uninstall.exe,0,0\n"
            "[SHARED_FOLDERS]\n" +
            p + "\\Shared\n[SHARED_FILES]\n1,Shared/shared.txt," + p +
            "\\Shared\\shared.txt,4,0\n1,Shared/common.txt," + p +
            "\\Common\\common.txt,4,7\n"
            "[SYSTEM_FOLDERS]\n" +
            p + "\\System\n[SYSTEM_FILES]\n1,System/system.txt," + p +
            "\\System\\system.txt,0,0\n1,Shared/common.txt," + p +
            "\\Common\\counted.txt,4,7\n"
            "[FONT_FILES]\nx,Fonts/testsans.ttf,%AppDir%\\Fonts\\uninst.ttf,0,,,Pixora Uninstall Sans\n"
            "[REGISTRY_ENTRIES]\n" +
            extraRegistryRows_ + "key,HKCU," + kUserKey + "\nkey,HKCU," + kUserKey + "\\Settings\nvalue,HKCU," +
            kUserKey + "\\Settings,Size,D,10\nvalue,HKCU," + kUserKey +
            "\\Settings,(Default),S,made\n"
            "key,HKCU," +
            kUserKey + "\\State\nkey,HKLM," + kForeignKey + "\nvalue,HKLM," + kForeignKey +
            ",Ours,S,ours\n"
            "[FILE_TYPES]\n" +
            extraFileTypeRows_ + kFileExtension + "," + kFileType +
            ",Uninstall test picture,%AppDir%\\app.txt %1,"
            "%AppDir%\\app.txt,0\n"
            "[SHORTCUT_FOLDERS]\n" +
            p + "\\Menu\\Pixora\n[SHORTCUTS]\ns," + p + "\\Menu\\Pixora\\Pixora,%AppDir%\\app.txt\n");
    SetupRun run(package_);
    ASSERT_EQ(run.WaitForExit(30000), 0);
    ASSERT_TRUE(FileExists(App("setup.log"))) << ReadFileBytes(App("error.log"));
    ASSERT_TRUE(FileExists(App("uninstall.exe")));
    const std::string log = ReadFileBytes(App("setup.log"));
    ASSERT_EQ(log.front() == '[', textLog);
  }

  void ExpectInstalled() const {
    for (const std::string& file :
         {App("app.txt"), App("Docs\\readme.txt"), App("control.dll"), App("Fonts\\uninst.ttf"), App("setup.log"),
          App("uninstall.exe"), package_.Path("Shared\\shared.txt"), package_.Path("System\\system.txt"),
          package_.Path("Menu\\Pixora\\Pixora.lnk")})
      EXPECT_TRUE(FileExists(file)) << file;
    EXPECT_EQ(TextValue(HKEY_LOCAL_MACHINE, kFontsKey, kFontName), "uninst.ttf");
    EXPECT_EQ(DwordValue(HKEY_CURRENT_USER, std::string(kUserKey) + "\\Settings", "Size"), 16);
    EXPECT_EQ(TextValue(HKEY_LOCAL_MACHINE, kForeignKey, "Ours"), "ours");
    EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, kFileExtension, ""), kFileType);
    EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, std::string(kFileType) + "\\shell\\open\\command", ""),
              App("app.txt") + " %1");
    EXPECT_EQ(TextValue(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "\"" + App("uninstall.exe") + "\"");
    EXPECT_EQ(DwordValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, Common("common.txt")), 3);
    EXPECT_EQ(DwordValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, Common("counted.txt")), 2);
    EXPECT_EQ(DwordValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, package_.Path("Shared\\shared.txt")), 1);
    EXPECT_EQ(ReadFileBytes(package_.Path("registration.txt")), "register\r\n");
  }

  // What existed before the installation is as it was.
  void ExpectOthersUntouched() const {
    EXPECT_EQ(ReadFileBytes(Common("common.txt")), "the other product's copy\r\n");
    EXPECT_EQ(DwordValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, Common("common.txt")), 2);
    // A system file counted as shared is let go of by its count as well.
    EXPECT_EQ(ReadFileBytes(Common("counted.txt")), "a system file the other product counts\r\n");
    EXPECT_EQ(DwordValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, Common("counted.txt")), 1);
    EXPECT_EQ(TextValue(HKEY_LOCAL_MACHINE, kForeignKey, "Other"), "theirs");
    EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, kFileExtension, "Content Type"), "image/x-theirs");
  }

  // Answers the confirmation with Yes, the shared-file question (asked
  // for shared.txt only: common.txt is still counted) with Remove, and
  // waits for the end; the status text shown at the end.
  std::string RunToTheEnd(UninstallRun& run, const std::string& shotPrefix = std::string()) {
    const HWND confirm = run.WaitForDialog(kControlQuestion);
    if (!confirm) {
      ADD_FAILURE() << "no confirmation";
      return std::string();
    }
    if (!shotPrefix.empty()) SaveScreenshot(confirm, shotPrefix + "-confirm");
    PressButton(confirm, IDYES);
    const HWND shared = run.WaitForDialog(kControlSharedPath);
    if (!shared) {
      ADD_FAILURE() << "no shared-file question";
      return std::string();
    }
    EXPECT_EQ(ControlText(shared, kControlSharedPath), package_.Path("Shared\\shared.txt"));
    EXPECT_EQ(WideWindowText(shared), Shown("SharedTitle"));
    EXPECT_EQ(WideControlText(shared, kControlSharedQuestion), Shown("SharedQuestion"));
    EXPECT_EQ(WideControlText(shared, kControlRemoveAll), Shown("RemoveAll"));
    const HWND progress = run.WaitForDialog(kControlBar);
    EXPECT_NE(progress, nullptr) << "no progress window behind the question";
    if (progress && !shotPrefix.empty()) {
      SaveScreenshot(progress, shotPrefix + "-progress");
      SaveScreenshot(shared, shotPrefix + "-shared");
    }
    PressButton(shared, kControlRemove);
    return WaitForTheEnd(run, shotPrefix);
  }

  // Waits until the progress window offers Close, presses it, and gives
  // the status text shown at the end.
  std::string WaitForTheEnd(UninstallRun& run, const std::string& shotPrefix = std::string()) {
    HWND finished = nullptr;
    WaitUntil([&] {
      finished = run.WaitForDialog(kControlBar, 100);
      return finished && ::IsWindowEnabled(::GetDlgItem(finished, kControlCloseOrCancel));
    });
    if (!finished || !::IsWindowEnabled(::GetDlgItem(finished, kControlCloseOrCancel))) {
      ADD_FAILURE() << "the progress window never offered Close";
      return std::string();
    }
    const std::string status = ControlText(finished, kControlStatus);
    shownStatus_ = WideControlText(finished, kControlStatus);
    EXPECT_EQ(WideControlText(finished, kControlCloseOrCancel), Shown("Close"));
    if (!shotPrefix.empty()) SaveScreenshot(finished, shotPrefix + "-done");
    PressButton(finished, kControlCloseOrCancel);
    return status;
  }

  // Rows put before the script's own in their sections.
  std::string extraFileRows_;
  std::string extraRegistryRows_;
  std::string extraFileTypeRows_;

  // A text of the language file the installation used, as the windows
  // must show it whatever the system's code page.
  std::wstring Shown(const std::string& key) const {
    return FromCodePage(LanguageText(languageFile_, key), languageFile_ == "Chinese.dat" ? 936 : 1252);
  }

  TestPackage package_;
  std::string installedFolder_ = "Installed";
  std::string languageFile_ = "English.dat";
  // The status text WaitForTheEnd saw last.
  std::wstring shownStatus_;
};

// --- Tests ----------------------------------------------------------------------------

class UninstallerLogs : public Uninstaller, public testing::WithParamInterface<bool> {};

// Everything the installation made goes; what was there before stays.
TEST_P(UninstallerLogs, RemovesEverythingTheInstallationMade) {
  const bool textLog = GetParam();
  Install(textLog);
  ExpectInstalled();

  UninstallRun run(App());
  ASSERT_TRUE(run.Started());
  const HWND confirm = run.WaitForDialog(kControlQuestion);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(WindowText(confirm), LanguageText("English.dat", "Title"));
  EXPECT_EQ(ControlText(confirm, kControlQuestion), LanguageText("English.dat", "Question"));
  EXPECT_EQ(ControlText(confirm, IDYES), LanguageText("English.dat", "Yes"));
  EXPECT_EQ(ControlText(confirm, IDNO), LanguageText("English.dat", "No"));
  EXPECT_EQ(ControlText(confirm, kControlApplicationName), kProduct);
  EXPECT_EQ(RunToTheEnd(run, textLog ? "uninstall-english" : ""), LanguageText("English.dat", "Done"));
  EXPECT_EQ(run.WaitForExit(), 0);

  // The before-uninstall program ran, and the library was unregistered
  // before it went.
  EXPECT_TRUE(FileExists(package_.Path("before-uninstall.txt")));
  EXPECT_EQ(ReadFileBytes(package_.Path("registration.txt")), "register\r\nunregister\r\n");
  // Files, shortcut, font and folders.
  for (const std::string& file :
       {App("app.txt"), App("Docs\\readme.txt"), App("control.dll"), App("Fonts\\uninst.ttf"), App("setup.log")})
    EXPECT_FALSE(FileExists(file)) << file;
  for (const std::string& folder : {App("Docs"), App("Fonts"), package_.Path("Shared"), package_.Path("System"),
                                    package_.Path("Menu\\Pixora"), package_.Path("Menu")})
    EXPECT_FALSE(FolderExists(folder)) << folder;
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kFontsKey, kFontName));
  // The uninstaller itself, and the folder it is in, go just after its end,
  // without a restart: only the copy that removed them, in a private
  // temporary folder, waits for the next restart, file before folder.
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(App()); }, 20000))
      << "still there: " << ::testing::PrintToString(NamesIn(App()));
  ASSERT_TRUE(WaitUntil([] { return !UninstallerRunning(); }, 20000));
  const std::vector<std::string> copies = AfterExitCopyFolders();
  ASSERT_EQ(copies.size(), 1u);
  const std::vector<std::string> pending = PendingRemovals();
  EXPECT_EQ(pending, (std::vector<std::string>{Lower(copies[0] + "\\uninstall.exe"), Lower(copies[0])}));
  // Registry: values, keys, file type and registration.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUserKey));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kForeignKey, "Ours"));
  // The file type's own keys go with the default values written into
  // them; the shared extension key stays for the other program's value.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kFileType));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kFileExtension));
  // That key had no default value before the installation gave it one.
  EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, kFileExtension, ""));
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kSharedDllsKey, package_.Path("Shared\\shared.txt")));
  ExpectOthersUntouched();
}

INSTANTIATE_TEST_SUITE_P(Logs, UninstallerLogs, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "text_log" : "scrambled_log");
                         });

// The user's and the system's settings the installation wrote over: the
// text file type (.txt and txtfile, with its open command), a value of the
// user's and a value of another product. Rows for them, and the state
// before, as on a Windows where text files open in Notepad.
class UninstallerOverwrites : public Uninstaller {
protected:
  void SetUp() override {
    Uninstaller::SetUp();
    SetText(HKEY_CLASSES_ROOT, kTextExtension, "", kTextType);
    SetText(HKEY_CLASSES_ROOT, kTextExtension, "Content Type", "text/plain");
    ASSERT_TRUE(KeyExists(HKEY_CLASSES_ROOT, std::string(kTextType) + "\\shell\\open\\command"));
    SetText(HKEY_CURRENT_USER, kPrefsKey, "Theme", "dark");
    SetDword(HKEY_CURRENT_USER, kPrefsKey, "Count", 5);
    extraRegistryRows_ = std::string("value,HKCU,") + kPrefsKey + ",Theme,S,light\nvalue,HKCU," + kPrefsKey +
                         ",Count,D,1f\nvalue,HKCU," + kPrefsKey + ",Added,S,new\nvalue,HKLM," + kForeignKey +
                         ",Other,S,overwritten\n";
    extraFileTypeRows_ =
        std::string(kTextExtension) + "," + kTextType + ",Pixora text,%AppDir%\\app.txt %1,%AppDir%\\app.txt,2\n";
    before_ = Snapshot();
  }

  // Every key the rows touch, whole.
  std::string Snapshot() const {
    return RegistryTree(HKEY_CLASSES_ROOT, kTextExtension) + RegistryTree(HKEY_CLASSES_ROOT, kTextType) +
           RegistryTree(HKEY_CURRENT_USER, kPrefsKey) + RegistryTree(HKEY_LOCAL_MACHINE, kForeignKey);
  }

  // The installation did write over them: otherwise the test would prove
  // nothing.
  void ExpectOverwritten() const {
    EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, kTextType, ""), "Pixora text");
    EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, std::string(kTextType) + "\\shell\\open\\command", ""),
              App("app.txt") + " %1");
    EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, std::string(kTextType) + "\\DefaultIcon", ""), App("app.txt") + ",2");
    EXPECT_EQ(TextValue(HKEY_CURRENT_USER, kPrefsKey, "Theme"), "light");
    EXPECT_EQ(DwordValue(HKEY_CURRENT_USER, kPrefsKey, "Count"), 31);
    EXPECT_EQ(TextValue(HKEY_CURRENT_USER, kPrefsKey, "Added"), "new");
    EXPECT_EQ(TextValue(HKEY_LOCAL_MACHINE, kForeignKey, "Other"), "overwritten");
    EXPECT_NE(Snapshot(), before_);
  }

  void Uninstall() {
    UninstallRun run(App());
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(RunToTheEnd(run), LanguageText("English.dat", "Done"));
    EXPECT_EQ(run.WaitForExit(), 0);
    EXPECT_TRUE(WaitUntil([&] { return !FolderExists(App()); }, 20000))
        << "still there: " << ::testing::PrintToString(NamesIn(App()));
  }

  std::string before_;
};

TEST_F(UninstallerOverwrites, FileTypesAndValuesWrittenOverAreAsBeforeAfterUninstall) {
  for (const bool textLog : {true, false}) {
    SCOPED_TRACE(textLog ? "text log" : "scrambled log");
    Install(textLog);
    ExpectOverwritten();
    Uninstall();
    // Text files open as before; the keys that were there stay, with
    // every value as it was (type and bytes); the value the installation
    // added goes, and so does the icon key it made.
    EXPECT_EQ(Snapshot(), before_);
    EXPECT_EQ(TextValue(HKEY_CLASSES_ROOT, kTextExtension, ""), kTextType);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::string(kTextType) + "\\DefaultIcon"));
    ASSERT_TRUE(WaitUntil([] { return !UninstallerRunning(); }, 20000));
  }
}

// The second installation into the same folder finds the first one's
// values: the uninstaller must put back what was there before the first,
// and remove everything either installation made, once.
TEST_F(UninstallerOverwrites, InstallingTwiceThenUninstallingOnceLeavesNothing) {
  Install(false);
  Install(false);
  ExpectOverwritten();
  // The product counts each shared file once, whatever the number of
  // installations.
  EXPECT_EQ(DwordValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, Common("common.txt")), 3);
  EXPECT_EQ(DwordValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, package_.Path("Shared\\shared.txt")), 1);
  Uninstall();

  EXPECT_EQ(Snapshot(), before_);
  EXPECT_EQ(ReadFileBytes(package_.Path("registration.txt")), "register\r\nregister\r\nunregister\r\n");
  for (const std::string& file : {package_.Path("Shared\\shared.txt"), package_.Path("System\\system.txt"),
                                  package_.Path("Menu\\Pixora\\Pixora.lnk")})
    EXPECT_FALSE(FileExists(file)) << file;
  for (const std::string& folder :
       {App(), package_.Path("Shared"), package_.Path("System"), package_.Path("Menu\\Pixora"), package_.Path("Menu")})
    EXPECT_FALSE(FolderExists(folder)) << folder;
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kFontsKey, kFontName));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUserKey));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kForeignKey, "Ours"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kFileType));
  EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, kFileExtension, ""));
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kSharedDllsKey, package_.Path("Shared\\shared.txt")));
  ExpectOthersUntouched();
}

// A file the user had in the target folder before, which the script's
// "never" overwrite mode leaves alone, is not the installation's: it
// survives the uninstaller with its folder.
TEST_F(Uninstaller, AUsersFileKeptByNeverModeSurvivesUninstall) {
  ASSERT_TRUE(::CreateDirectoryA(App().c_str(), nullptr));
  package_.WriteText("Installed\\user.txt", "the user's own notes\n");
  extraFileRows_ = "1,App/app.txt,%AppDir%\\user.txt,0,9\n";
  Install(true);
  EXPECT_EQ(ReadFileBytes(App("user.txt")), "the user's own notes\r\n");
  EXPECT_EQ(ReadFileBytes(App("setup.log")).find("user.txt"), std::string::npos);

  UninstallRun run(App());
  ASSERT_TRUE(run.Started());
  EXPECT_EQ(RunToTheEnd(run), LanguageText("English.dat", "Done"));
  EXPECT_EQ(run.WaitForExit(), 0);
  ASSERT_TRUE(WaitUntil([] { return !UninstallerRunning(); }, 20000));
  EXPECT_EQ(ReadFileBytes(App("user.txt")), "the user's own notes\r\n");
  EXPECT_EQ(NamesIn(App()), std::vector<std::string>{"user.txt"});
  ExpectOthersUntouched();
}

// A file the user saved in a program folder, and a value the program
// wrote at run time into a key of its own, keep that folder and that key.
TEST_F(Uninstaller, KeepsWhatTheUserAddedAndSaysSo) {
  Install(false);
  package_.WriteText("Installed\\Docs\\notes.txt", "mine\n");
  SetText(HKEY_CURRENT_USER, std::string(kUserKey) + "\\State", "LastPicture", "C:\\pictures\\a.jpg");

  UninstallRun run(App());
  EXPECT_EQ(RunToTheEnd(run), LanguageText("English.dat", "NotAll"));
  // The last window names the folders that stay, and with nothing waiting
  // for a restart it asks nothing.
  const HWND report = run.WaitForDialog(kControlReportList);
  ASSERT_NE(report, nullptr) << "no list of what stayed";
  EXPECT_EQ(ControlText(report, kControlReportList),
            "Could not be removed (you can delete it by hand): " + App("Docs") +
                "\r\nCould not be removed (you can delete it by hand): " + App() + "\r\n");
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(report, IDYES)));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(report, kControlReportQuestion)));
  EXPECT_EQ(ControlText(report, IDNO), LanguageText("English.dat", "Close"));
  PressButton(report, IDNO);
  EXPECT_EQ(run.WaitForExit(), 4);

  EXPECT_EQ(ReadFileBytes(App("Docs\\notes.txt")), "mine\r\n");
  EXPECT_FALSE(FileExists(App("Docs\\readme.txt")));
  EXPECT_EQ(TextValue(HKEY_CURRENT_USER, std::string(kUserKey) + "\\State", "LastPicture"), "C:\\pictures\\a.jpg");
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string(kUserKey) + "\\Settings"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  // The folder still holds the user's file, so it is not handed to the
  // restart list either.
  EXPECT_FALSE(IsPendingRemoval(App()));
  ExpectOthersUntouched();
}

// No other product counts common.txt this time: both shared files reach
// zero. Keep All, given for the first, keeps the second without asking,
// and keeping them is no failure.
TEST_F(Uninstaller, KeepAllKeepsEverySharedFileWithoutAskingAgain) {
  DeleteValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, Common("common.txt"));
  Install(false);
  UninstallRun run(App());
  const HWND confirm = run.WaitForDialog(kControlQuestion);
  ASSERT_NE(confirm, nullptr);
  PressButton(confirm, IDYES);
  const HWND shared = run.WaitForDialog(kControlSharedPath);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(ControlText(shared, kControlSharedPath), Common("common.txt"));
  PressButton(shared, kControlKeepAll);
  EXPECT_EQ(WaitForTheEnd(run), LanguageText("English.dat", "Done"));
  EXPECT_EQ(run.WaitForExit(), 0);

  EXPECT_EQ(ReadFileBytes(Common("common.txt")), "the other product's copy\r\n");
  EXPECT_EQ(ReadFileBytes(package_.Path("Shared\\shared.txt")), "shared by the Pixora tools\r\n");
  // No count is left for files nobody counts on.
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kSharedDllsKey, Common("common.txt")));
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kSharedDllsKey, package_.Path("Shared\\shared.txt")));
  EXPECT_FALSE(FileExists(App("app.txt")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

TEST_F(Uninstaller, AnsweringNoChangesNothing) {
  Install(false);
  const std::string log = ReadFileBytes(App("setup.log"));
  UninstallRun run(App());
  const HWND confirm = run.WaitForDialog(kControlQuestion);
  ASSERT_NE(confirm, nullptr);
  PressButton(confirm, IDNO);
  EXPECT_EQ(run.WaitForExit(), 1);
  ExpectInstalled();
  EXPECT_EQ(ReadFileBytes(App("setup.log")), log);
  EXPECT_FALSE(FileExists(package_.Path("before-uninstall.txt")));
  EXPECT_TRUE(PendingRemovals().empty());
}

// A before-uninstall program whose exit code is checked and is not 0:
// nothing is removed, and the user is told.
TEST_F(Uninstaller, AFailingBeforeUninstallProgramStopsTheRemoval) {
  Install(false, "English", ",exit 3,,0,,2");
  const std::string log = ReadFileBytes(App("setup.log"));
  UninstallRun run(App());
  const HWND confirm = run.WaitForDialog(kControlQuestion);
  ASSERT_NE(confirm, nullptr);
  PressButton(confirm, IDYES);
  const HWND box = run.WaitForDialog(0xFFFF);
  ASSERT_NE(box, nullptr) << "no message";
  EXPECT_NE(MessageBoxText(box).find("Nothing has been removed"), std::string::npos) << MessageBoxText(box);
  EXPECT_EQ(run.WaitForDialog(kControlBar, 200), nullptr) << "the removal started";
  PressButton(box, IDOK);
  EXPECT_EQ(run.WaitForExit(), 3);
  ExpectInstalled();
  EXPECT_EQ(ReadFileBytes(App("setup.log")), log);
  EXPECT_TRUE(PendingRemovals().empty());
}

// -i is a dry run: no question, a list of what a real run would remove,
// and nothing changes.
TEST_F(Uninstaller, DryRunShowsWhatWouldGoAndChangesNothing) {
  Install(false);
  const std::string log = ReadFileBytes(App("setup.log"));
  UninstallRun run(App(), "-i");
  const HWND report = run.WaitForDialog(kControlReportList);
  ASSERT_NE(report, nullptr) << "no list";
  EXPECT_EQ(run.WaitForDialog(kControlQuestion, 200), nullptr) << "a dry run asked to remove";
  EXPECT_EQ(ControlText(report, kControlReportHeading).rfind("Trial run: nothing has been changed.", 0), 0u);
  // The whole list: longer than the usual control text.
  const HWND listBox = ::GetDlgItem(report, kControlReportList);
  std::string list(static_cast<std::size_t>(::SendMessageA(listBox, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
  list.resize(static_cast<std::size_t>(
      ::SendMessageA(listBox, WM_GETTEXT, list.size(), reinterpret_cast<LPARAM>(list.data()))));
  EXPECT_NE(list.find("Remove file: " + App("app.txt") + "\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find("Remove uninstaller: " + App("uninstall.exe")), std::string::npos) << list;
  EXPECT_NE(list.find("Remove registry key if empty: HKLM\\" + std::string(kUninstallKey)), std::string::npos) << list;
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(report, IDYES))) << "a dry run has nothing to restart for";
  EXPECT_EQ(ControlText(report, IDNO), LanguageText("English.dat", "Close"));
  SaveScreenshot(report, "uninstall-dry-run");
  PressButton(report, IDNO);
  EXPECT_EQ(run.WaitForExit(), 6);
  ExpectInstalled();
  EXPECT_EQ(ReadFileBytes(App("setup.log")), log);
  EXPECT_FALSE(FileExists(package_.Path("before-uninstall.txt")));
  EXPECT_TRUE(PendingRemovals().empty());
}

// A switch the uninstaller does not know is refused before anything is
// read, with the list of those it knows.
TEST_F(Uninstaller, AnUnknownSwitchIsRefusedAndChangesNothing) {
  Install(false);
  const std::string log = ReadFileBytes(App("setup.log"));
  for (const std::string& arguments : {std::string("-x"), std::string("/I"), std::string("-i -quiet")}) {
    SCOPED_TRACE(arguments);
    UninstallRun run(App(), arguments);
    const HWND box = run.WaitForDialog(0xFFFF);
    ASSERT_NE(box, nullptr) << "no message";
    const std::string text = MessageBoxText(box);
    EXPECT_NE(text.find("does not know"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  -i        dry run"), std::string::npos) << text;
    EXPECT_NE(text.find("Nothing has been changed."), std::string::npos) << text;
    EXPECT_EQ(run.WaitForDialog(kControlQuestion, 200), nullptr) << "asked although the switch is unknown";
    if (arguments == "-x") SaveScreenshot(box, "uninstall-unknown-switch");
    PressButton(box, IDOK);
    EXPECT_EQ(run.WaitForExit(), 7);
  }
  ExpectInstalled();
  EXPECT_EQ(ReadFileBytes(App("setup.log")), log);
}

// A damaged or foreign log: a message, and nothing changes.
struct DamagedLog {
  const char* name;
  std::string (*damage)(const std::string& text);
  const char* reason;
};

class UninstallerDamagedLog : public Uninstaller, public testing::WithParamInterface<DamagedLog> {};

TEST_P(UninstallerDamagedLog, ShowsWhyAndChangesNothing) {
  Install(true);
  const std::string damaged = GetParam().damage(ReadFileBytes(App("setup.log")));
  package_.WriteBytes("Installed\\setup.log", damaged);

  UninstallRun run(App());
  const HWND box = run.WaitForDialog(0xFFFF);
  ASSERT_NE(box, nullptr) << "no message";
  EXPECT_EQ(WindowText(box), "Uninstall");
  const std::string text = MessageBoxText(box);
  EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
  EXPECT_NE(text.find("Nothing has been changed"), std::string::npos) << text;
  EXPECT_EQ(run.WaitForDialog(kControlQuestion, 200), nullptr) << "asked although the log is unusable";
  PressButton(box, IDOK);
  EXPECT_EQ(run.WaitForExit(), 2);
  ExpectInstalled();
  EXPECT_EQ(ReadFileBytes(App("setup.log")), damaged);
  EXPECT_FALSE(FileExists(package_.Path("before-uninstall.txt")));
}

INSTANTIATE_TEST_SUITE_P(Logs, UninstallerDamagedLog,
                         testing::Values(DamagedLog{"cut_short",
                                                    [](const std::string& text) {
                                                      return text.substr(0, text.find("[REGVALUES]"));
                                                    },
                                                    "[REGVALUES] is missing"},
                                         DamagedLog{"foreign_file",
                                                    [](const std::string&) {
                                                      return std::string(
                                                          "MZ\x90\0"
                                                          "binary",
                                                          9);
                                                    },
                                                    "not an uninstall log"},
                                         DamagedLog{"empty", [](const std::string&) { return std::string(); }, "empty"},
                                         DamagedLog{"relative_path",
                                                    [](const std::string& text) {
                                                      std::string out = text;
                                                      const std::size_t at = out.find("[APPFILES]\r\n") + 12;
                                                      return out.insert(at, "app.txt\r\n");
                                                    },
                                                    "not a full path"}),
                         [](const testing::TestParamInfo<DamagedLog>& param) { return std::string(param.param.name); });

TEST_F(Uninstaller, MissingLogShowsWhyAndChangesNothing) {
  Install(true);
  ASSERT_TRUE(::DeleteFileA(App("setup.log").c_str()));
  UninstallRun run(App());
  const HWND box = run.WaitForDialog(0xFFFF);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(MessageBoxText(box).find("cannot be read"), std::string::npos) << MessageBoxText(box);
  PressButton(box, IDOK);
  EXPECT_EQ(run.WaitForExit(), 2);
  EXPECT_TRUE(FileExists(App("app.txt")));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// Another program holds the installation's files open without sharing
// them, as a running program holds its own.
class HeldFiles {
public:
  explicit HeldFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      handles_.push_back(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      EXPECT_NE(handles_.back(), INVALID_HANDLE_VALUE) << path;
    }
  }
  ~HeldFiles() { Release(); }
  HeldFiles(const HeldFiles&) = delete;
  HeldFiles& operator=(const HeldFiles&) = delete;
  // The program ends.
  void Release() {
    for (HANDLE handle : handles_)
      if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    handles_.clear();
  }

private:
  std::vector<HANDLE> handles_;
};

// The question about files in use, once the removal is confirmed; its text.
std::string AnswerConfirmationAndAwaitTheInUseQuestion(UninstallRun& run, HWND& box) {
  const HWND confirm = run.WaitForDialog(kControlQuestion);
  if (!confirm) {
    ADD_FAILURE() << "no confirmation";
    return std::string();
  }
  PressButton(confirm, IDYES);
  box = run.WaitForDialog(0xFFFF);
  if (!box) {
    ADD_FAILURE() << "no question about the files in use";
    return std::string();
  }
  EXPECT_EQ(WindowText(box), "Files in Use");
  return MessageBoxText(box);
}

// Files held while the removal is confirmed are asked about before
// anything changes; Abort changes nothing at all.
TEST_F(Uninstaller, FilesInUseAreAskedAboutAndAbortChangesNothing) {
  Install(false);
  const std::string log = ReadFileBytes(App("setup.log"));
  HeldFiles held({App("app.txt"), App("Docs\\readme.txt")});
  UninstallRun run(App());
  HWND box = nullptr;
  const std::string question = AnswerConfirmationAndAwaitTheInUseQuestion(run, box);
  ASSERT_NE(box, nullptr);
  // Each held file on a line of its own.
  for (const std::string& file : {App("app.txt"), App("Docs\\readme.txt")})
    EXPECT_NE(question.find("\r\n    " + file + "\r\n"), std::string::npos) << question;
  // Neither the uninstaller, nor a file free to go, nor the shared file
  // is named.
  for (const std::string& free : {App("uninstall.exe"), App("control.dll"), package_.Path("Shared\\shared.txt")})
    EXPECT_EQ(question.find(free), std::string::npos) << free;
  // Nothing has begun while the question is open.
  EXPECT_FALSE(FileExists(package_.Path("before-uninstall.txt")));
  SaveScreenshot(box, "uninstall-files-in-use");
  PressButton(box, IDABORT);
  EXPECT_EQ(run.WaitForExit(), 1);
  held.Release();
  ExpectInstalled();
  EXPECT_EQ(ReadFileBytes(App("setup.log")), log);
  EXPECT_FALSE(FileExists(package_.Path("before-uninstall.txt")));
  EXPECT_TRUE(PendingRemovals().empty());
}

// Retry while the program still runs asks again, naming what is still
// held; once the program has ended, Retry removes everything.
TEST_F(Uninstaller, RetryAfterTheProgramEndedRemovesEverything) {
  Install(false);
  HeldFiles held({App("app.txt"), App("control.dll")});
  UninstallRun run(App());
  HWND box = nullptr;
  AnswerConfirmationAndAwaitTheInUseQuestion(run, box);
  ASSERT_NE(box, nullptr);
  held.Release();
  HeldFiles stillHeld({App("control.dll")});
  PressButton(box, IDRETRY);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }, 5000));
  const HWND again = run.WaitForDialog(0xFFFF);
  ASSERT_NE(again, nullptr) << "Retry with a file still held must ask again";
  EXPECT_NE(MessageBoxText(again).find(App("control.dll")), std::string::npos);
  EXPECT_EQ(MessageBoxText(again).find(App("app.txt")), std::string::npos) << "app.txt is free by now";
  stillHeld.Release();
  PressButton(again, IDRETRY);
  const HWND shared = run.WaitForDialog(kControlSharedPath);
  ASSERT_NE(shared, nullptr);
  PressButton(shared, kControlRemove);
  EXPECT_EQ(WaitForTheEnd(run), LanguageText("English.dat", "Done"));
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_TRUE(FileExists(package_.Path("before-uninstall.txt")));
  for (const std::string& file : {App("app.txt"), App("control.dll"), App("Docs\\readme.txt"), App("setup.log")})
    EXPECT_FALSE(FileExists(file)) << file;
  EXPECT_TRUE(PendingRemovals().empty());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  ExpectOthersUntouched();
}

// Ignore: everything else goes now, the held file at the next restart,
// and the last window says so and offers the restart. No keeps the
// machine running and the file on the restart list.
TEST_F(Uninstaller, IgnoreListsTheHeldFileAsWaitingForTheRestart) {
  Install(false);
  HeldFiles held({App("app.txt")});
  UninstallRun run(App());
  HWND box = nullptr;
  AnswerConfirmationAndAwaitTheInUseQuestion(run, box);
  ASSERT_NE(box, nullptr);
  PressButton(box, IDIGNORE);
  const HWND shared = run.WaitForDialog(kControlSharedPath);
  ASSERT_NE(shared, nullptr);
  PressButton(shared, kControlRemove);
  EXPECT_EQ(WaitForTheEnd(run), LanguageText("English.dat", "NotAll"));
  const HWND report = run.WaitForDialog(kControlReportList);
  ASSERT_NE(report, nullptr) << "no list of what was left";
  // The file, and its folder after it.
  EXPECT_EQ(ControlText(report, kControlReportList), "Removed when Windows restarts: " + App("app.txt") +
                                                         "\r\nRemoved when Windows restarts: " + App() + "\r\n");
  EXPECT_EQ(ControlText(report, kControlReportHeading),
            "The removal has finished, but these items are still on your computer:");
  EXPECT_EQ(ControlText(report, kControlReportQuestion), "Restart Windows now to finish the removal?");
  EXPECT_TRUE(IsShownAndEnabled(report, IDYES));
  EXPECT_EQ(ControlText(report, IDYES), LanguageText("English.dat", "Yes"));
  EXPECT_EQ(ControlText(report, IDNO), LanguageText("English.dat", "No"));
  // Enter answers No: a restart needs a deliberate Yes.
  EXPECT_EQ(::SendMessageA(report, DM_GETDEFID, 0, 0), MAKELRESULT(IDNO, DC_HASDEFID));
  SaveScreenshot(report, "uninstall-left-behind");
  PressButton(report, IDNO);
  EXPECT_EQ(run.WaitForExit(), 4);
  held.Release();
  // Still running, so no restart began; the file waits for it.
  EXPECT_TRUE(FileExists(App("app.txt")));
  EXPECT_TRUE(IsPendingRemoval(App("app.txt")));
  EXPECT_TRUE(IsPendingRemoval(App()));
  EXPECT_FALSE(FileExists(App("control.dll")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  ExpectOthersUntouched();
}

std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// setup.exe over the installation while a program holds one of the files
// it must replace: asked before anything changes, the same way.
class SetupOverAnInstallation : public Uninstaller {
protected:
  // The question of a new run of setup.exe; its text.
  std::string AwaitTheInUseQuestion(SetupRun& run, HWND& box) {
    box = run.WaitForDialog(0xFFFF);
    if (!box) {
      ADD_FAILURE() << "setup did not ask about the file in use";
      return std::string();
    }
    EXPECT_EQ(WindowText(box), "Files in Use");
    return MessageBoxText(box);
  }
};

TEST_F(SetupOverAnInstallation, AbortChangesNothing) {
  Install(false);
  const std::string log = ReadFileBytes(App("setup.log"));
  HeldFiles held({App("app.txt")});
  SetupRun run(package_);
  HWND box = nullptr;
  const std::string question = AwaitTheInUseQuestion(run, box);
  ASSERT_NE(box, nullptr);
  // The language file's line breaks come as setup reads them; the words
  // and the file's place are what count.
  EXPECT_EQ(WithoutCarriageReturns(question),
            "Setup must replace these files, but a running program is using them:\n\n    " + App("app.txt") +
                "\n\nClose the program, then choose Retry.\nChoose Ignore to go on: these files are replaced "
                "when Windows restarts.\nChoose Abort to leave Setup without changing anything.");
  SaveScreenshot(box, "setup-files-in-use");
  PressButton(box, IDABORT);
  EXPECT_EQ(run.WaitForExit(), 1602);
  held.Release();
  EXPECT_EQ(ReadFileBytes(App("setup.log")), log) << "the log was written again";
  EXPECT_FALSE(FileExists(App("error.log")));
  EXPECT_TRUE(PendingRemovals().empty());
  ExpectInstalled();
}

TEST_F(SetupOverAnInstallation, RetryOnceTheProgramEndedInstallsAsUsual) {
  Install(false);
  const std::string appText = ReadFileBytes(App("app.txt"));
  // The second installation's copy must be told from the first.
  package_.WriteText("Installed\\app.txt", "changed since\n");
  HeldFiles held({App("app.txt")});
  SetupRun run(package_);
  HWND box = nullptr;
  AwaitTheInUseQuestion(run, box);
  ASSERT_NE(box, nullptr);
  held.Release();
  PressButton(box, IDRETRY);
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_TRUE(PendingRemovals().empty());
  EXPECT_FALSE(IsPendingReplacement(App("app.txt")));
  // Installed again over the first installation: the file replaced now.
  EXPECT_EQ(ReadFileBytes(App("app.txt")), appText);
  EXPECT_TRUE(FileExists(App("setup.log")));
  EXPECT_TRUE(FileExists(App("uninstall.exe")));
}

TEST_F(SetupOverAnInstallation, IgnoreReplacesTheHeldFileAtTheRestart) {
  Install(false);
  HeldFiles held({App("app.txt")});
  SetupRun run(package_);
  HWND box = nullptr;
  AwaitTheInUseQuestion(run, box);
  ASSERT_NE(box, nullptr);
  PressButton(box, IDIGNORE);
  // The installation runs on and offers the restart its file needs.
  HWND restart = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    restart = run.FindDialog(0xFFFF);
    return restart && restart != box && WindowText(restart) == "Restart Windows";
  })) << "no restart question";
  PressButton(restart, IDNO);
  EXPECT_EQ(run.WaitForExit(), 0);
  held.Release();
  EXPECT_TRUE(IsPendingReplacement(App("app.txt")));
  EXPECT_TRUE(FileExists(App("setup.log")));
}

std::wstring WithoutCarriageReturns(std::wstring text) {
  text.erase(std::remove(text.begin(), text.end(), L'\r'), text.end());
  return text;
}

// The same question installed in Chinese, on any system (a test entry each
// for the code pages 1252, 932 and 936): the language file's texts read
// from code page 936, the file named in the system's code page.
TEST_F(SetupOverAnInstallation, ChineseQuestionOnEverySystem) {
  Install(false, "Chinese");
  const std::string log = ReadFileBytes(App("setup.log"));
  HeldFiles held({App("app.txt")});
  SetupRun run(package_);
  const HWND box = run.WaitForDialog(0xFFFF);
  ASSERT_NE(box, nullptr) << "setup did not ask about the file in use";
  EXPECT_EQ(WideWindowText(box), FromCodePage(LanguageLine("Chinese.dat", "STRINGS", "50"), 936));
  std::string question = LanguageLine("Chinese.dat", "STRINGS", "51");
  for (std::size_t at = question.find("<br>"); at != std::string::npos; at = question.find("<br>"))
    question.replace(at, 4, "\n");
  const std::size_t at = question.find("%1");
  ASSERT_NE(at, std::string::npos);
  const std::wstring expected = FromCodePage(question.substr(0, at), 936) +
                                FromCodePage("    " + App("app.txt"), CP_ACP) +
                                FromCodePage(question.substr(at + 2), 936);
  EXPECT_EQ(WithoutCarriageReturns(WideMessageBoxText(box)), expected);
  SaveScreenshot(box, "setup-files-in-use-chinese-" + std::to_string(::GetACP()));
  PressButton(box, IDABORT);
  EXPECT_EQ(run.WaitForExit(), 1602);
  held.Release();
  EXPECT_EQ(ReadFileBytes(App("setup.log")), log);
}

// The request that the uninstaller's after-end copy follows, given by hand
// to the installed uninstaller: it is not run from a private temporary
// folder, so it removes nothing and hands nothing to the restart list.
TEST_F(Uninstaller, AnAfterExitRequestGivenByHandRemovesNothing) {
  Install(false);
  const std::string program = App("uninstall.exe");
  std::string commandLine = "\"" + program + "\" /remove-after-exit 0 \"" + program + "\" \"" + App() + "\"";
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(gui_automation::StartProcess(program, commandLine, package_.Folder(), process));
  EXPECT_EQ(::WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 99;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u);
  ::Sleep(300);
  ExpectInstalled();
  EXPECT_TRUE(FileExists(program));
  EXPECT_TRUE(PendingRemovals().empty());
}

// --- One installation or removal of a product at a time ------------------------

// The product's refusal as setup.exe shows it: the language file's text
// with the product's name.
std::string SetupRefusal(const std::string& product) {
  std::istringstream lines(ReadFileBytes(TestProgramFolder() + "\\lang\\English.dat"));
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("40=", 0) == 0) {
      std::string text = line.substr(3);
      return text.replace(text.find("%1"), 2, product);
    }
  }
  ADD_FAILURE() << "no STRINGS/40 in English.dat";
  return std::string();
}

// While the uninstaller asks whether to remove the product, a setup.exe of
// the same product says that another installation runs and changes
// nothing (its script installs at once, so going on would show).
TEST_F(Uninstaller, SetupOfTheSameProductWaitsForTheRunningUninstaller) {
  Install(false);
  const std::string log = ReadFileBytes(App("setup.log"));
  UninstallRun uninstall(App());
  const HWND confirm = uninstall.WaitForDialog(kControlQuestion);
  ASSERT_NE(confirm, nullptr);

  SetupRun setup(package_);
  const HWND box = setup.WaitForWindow("#32770");
  ASSERT_NE(box, nullptr) << "setup.exe did not refuse";
  EXPECT_EQ(MessageBoxText(box), SetupRefusal(kProduct));
  PressButton(box, IDOK);
  EXPECT_EQ(setup.WaitForExit(), 1618);
  EXPECT_EQ(ReadFileBytes(App("setup.log")), log) << "setup.exe installed again";

  PressButton(confirm, IDNO);
  EXPECT_EQ(uninstall.WaitForExit(), 1);
  ExpectInstalled();
}

// While setup.exe of the product shows its first page, the uninstaller
// says so and removes nothing; once setup has ended it runs.
TEST_F(Uninstaller, UninstallerWaitsForARunningSetupOfTheSameProduct) {
  Install(false);
  std::string script = ReadFileBytes(package_.Path("Setup.ini"));
  const auto replace = [&script](const std::string& from, const std::string& to) {
    const std::size_t at = script.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    script.replace(at, from.size(), to);
  };
  replace("SetupType=1\r\n", "");
  replace("[DIALOGS]\r\n", "[DIALOGS]\r\nWelcomeDialog=Yes\r\n");
  package_.WriteBytes("Setup.ini", script);
  SetupRun setup(package_);
  const HWND welcome = setup.WaitForDialog(kControlNext, 20000);
  ASSERT_NE(welcome, nullptr) << "no welcome page";

  {
    UninstallRun refused(App());
    const HWND box = refused.WaitForDialog(0xFFFF);
    ASSERT_NE(box, nullptr) << "the uninstaller did not refuse";
    const std::string text = MessageBoxText(box);
    EXPECT_NE(text.find(std::string("Another installation or removal of ") + kProduct + " is in progress"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Nothing has been changed"), std::string::npos) << text;
    EXPECT_EQ(refused.WaitForDialog(kControlQuestion, 200), nullptr) << "asked although setup runs";
    PressButton(box, IDOK);
    EXPECT_EQ(refused.WaitForExit(), 1618);
  }
  ExpectInstalled();
  EXPECT_FALSE(FileExists(package_.Path("before-uninstall.txt")));

  // Setup left: the lock goes with it, and the uninstaller runs.
  PressButton(welcome, IDCANCEL);
  const HWND exitSetup = setup.WaitForDialog(kControlExitSetup);
  ASSERT_NE(exitSetup, nullptr);
  PressButton(exitSetup, kControlExitSetup);
  EXPECT_EQ(setup.WaitForExit(), 0);
  UninstallRun run(App());
  EXPECT_EQ(RunToTheEnd(run), LanguageText("English.dat", "Done"));
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_FALSE(FileExists(App("app.txt")));
}

// Installed in Chinese, on any system (a test entry each for the code pages
// 1252, 932 and 936): every window in the texts setup.log carries, read in
// the code page setup recorded there (936).
TEST_F(Uninstaller, ChineseWindowsOnEverySystem) {
  Install(false, "Chinese");
  languageFile_ = "Chinese.dat";
  UninstallRun run(App());
  const HWND confirm = run.WaitForDialog(kControlQuestion);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(WideWindowText(confirm), Shown("Title"));
  EXPECT_EQ(WideControlText(confirm, kControlQuestion), Shown("Question"));
  EXPECT_EQ(WideControlText(confirm, IDYES), Shown("Yes"));
  EXPECT_EQ(WideControlText(confirm, IDNO), Shown("No"));
  RunToTheEnd(run, "uninstall-chinese-" + std::to_string(::GetACP()));
  EXPECT_EQ(shownStatus_, Shown("Done"));
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_FALSE(FileExists(App("app.txt")));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// The windows that came after the fifteen dialog texts speak the
// installation's language too: the files-in-use question and the last
// window, from the texts the installation stored beside setup.log. On any
// system (a test entry each for the code pages 1252, 932 and 936): the
// texts read in the code page setup recorded (936), the paths, whose
// folder holds a letter outside ASCII, in the system's.
TEST_F(Uninstaller, ChineseInUseQuestionAndLastWindowOnEverySystem) {
  installedFolder_ = FolderNameOutsideAscii();
  Install(false, "Chinese");
  languageFile_ = "Chinese.dat";
  const std::wstring heldFile = FromCodePage(App("app.txt"), CP_ACP);
  HeldFiles held({App("app.txt")});
  UninstallRun run(App());
  const HWND confirm = run.WaitForDialog(kControlQuestion);
  ASSERT_NE(confirm, nullptr);
  PressButton(confirm, IDYES);
  const HWND box = run.WaitForDialog(0xFFFF);
  ASSERT_NE(box, nullptr) << "no question about the file in use";
  EXPECT_EQ(WideWindowText(box), Shown("InUseTitle"));
  const std::string question = LanguageText("Chinese.dat", "InUseQuestion");
  const std::wstring firstLine = FromCodePage(question.substr(0, question.find("<br>")), 936);
  ASSERT_FALSE(firstLine.empty());
  const std::wstring asked = WideMessageBoxText(box);
  EXPECT_EQ(asked.rfind(firstLine, 0), 0u);
  EXPECT_NE(asked.find(heldFile), std::wstring::npos) << "the held file is not named as its path reads";
  SaveScreenshot(box, "uninstall-chinese-files-in-use-" + std::to_string(::GetACP()));
  PressButton(box, IDIGNORE);
  const HWND shared = run.WaitForDialog(kControlSharedPath);
  ASSERT_NE(shared, nullptr);
  PressButton(shared, kControlRemove);
  WaitForTheEnd(run);
  EXPECT_EQ(shownStatus_, Shown("NotAll"));
  const HWND report = run.WaitForDialog(kControlReportList);
  ASSERT_NE(report, nullptr) << "no list of what was left";
  EXPECT_EQ(WideWindowText(report), Shown("Title"));
  EXPECT_EQ(WideControlText(report, kControlReportHeading), Shown("LeftHeading"));
  EXPECT_EQ(WideControlText(report, kControlReportQuestion), Shown("RestartQuestion"));
  EXPECT_EQ(WideControlText(report, IDYES), Shown("Yes"));
  EXPECT_EQ(WideControlText(report, kControlReportList).rfind(Shown("LeftAtRestart") + heldFile, 0), 0u)
      << "the first line is not the label in Chinese followed by the held file's path";
  SaveScreenshot(report, "uninstall-chinese-left-behind-" + std::to_string(::GetACP()));
  PressButton(report, IDNO);
  EXPECT_EQ(run.WaitForExit(), 4);
  held.Release();
}

// --- A second run, closing windows, odd logs and file attributes ----------------

// A double click starts two uninstallers for one installation: the second
// says so and leaves the removal to the first, so every shared count drops
// once only.
TEST_F(Uninstaller, ASecondRunForTheSameInstallationChangesNothing) {
  Install(false);
  UninstallRun first(App());
  ASSERT_NE(first.WaitForDialog(kControlQuestion), nullptr);
  UninstallRun second(App());
  ASSERT_TRUE(second.Started());
  const HWND box = second.WaitForDialog(0xFFFF);
  ASSERT_NE(box, nullptr) << "no message from the second run";
  EXPECT_EQ(WindowText(box), "Uninstall");
  EXPECT_NE(MessageBoxText(box).find("already running"), std::string::npos) << MessageBoxText(box);
  EXPECT_EQ(second.WaitForDialog(kControlQuestion, 200), nullptr) << "the second run asks too";
  SaveScreenshot(box, "uninstall-already-running");
  PressButton(box, IDOK);
  EXPECT_EQ(second.WaitForExit(), 5);

  EXPECT_EQ(RunToTheEnd(first), LanguageText("English.dat", "Done"));
  EXPECT_EQ(first.WaitForExit(), 0);
  EXPECT_FALSE(FileExists(App("app.txt")));
  ExpectOthersUntouched();
}

// Esc, and Alt+F4 or the close button (both a close command to the window).
enum class CloseBy { EscapeKey, CloseCommand };

void CloseWindow(HWND window, CloseBy how) {
  if (how == CloseBy::EscapeKey)
    PressKey(window, VK_ESCAPE);
  else
    ::PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

class UninstallerClosing : public Uninstaller, public testing::WithParamInterface<CloseBy> {};

TEST_P(UninstallerClosing, ClosingTheConfirmationMeansNo) {
  Install(false);
  const std::string log = ReadFileBytes(App("setup.log"));
  UninstallRun run(App());
  const HWND confirm = run.WaitForDialog(kControlQuestion);
  ASSERT_NE(confirm, nullptr);
  CloseWindow(confirm, GetParam());
  EXPECT_EQ(run.WaitForExit(), 1);
  ExpectInstalled();
  EXPECT_EQ(ReadFileBytes(App("setup.log")), log);
  EXPECT_FALSE(FileExists(package_.Path("before-uninstall.txt")));
}

// Closing the progress window while the removal waits on the question
// neither stops the removal half-way nor hangs it; closing the question
// keeps the file, as Keep does.
TEST_P(UninstallerClosing, ClosingTheRunningRemovalAndTheQuestionKeepsGoingAndKeepsTheFile) {
  Install(false);
  UninstallRun run(App());
  const HWND confirm = run.WaitForDialog(kControlQuestion);
  ASSERT_NE(confirm, nullptr);
  PressButton(confirm, IDYES);
  const HWND shared = run.WaitForDialog(kControlSharedPath);
  ASSERT_NE(shared, nullptr);
  const HWND progress = run.WaitForDialog(kControlBar);
  ASSERT_NE(progress, nullptr);
  ::PostMessageA(progress, WM_SYSCOMMAND, SC_CLOSE, 0);
  ::PostMessageA(progress, WM_CLOSE, 0, 0);
  // Still asking: the close did not end the run.
  WaitUntil([&] { return !::IsWindowVisible(progress); }, 500);
  ASSERT_TRUE(::IsWindowVisible(progress)) << "the progress window closed half-way";
  ASSERT_TRUE(::IsWindowVisible(shared));
  CloseWindow(shared, GetParam());
  EXPECT_EQ(WaitForTheEnd(run), LanguageText("English.dat", "Done"));
  EXPECT_EQ(run.WaitForExit(), 0);

  EXPECT_EQ(ReadFileBytes(package_.Path("Shared\\shared.txt")), "shared by the Pixora tools\r\n");
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kSharedDllsKey, package_.Path("Shared\\shared.txt")));
  for (const std::string& file : {App("app.txt"), App("Docs\\readme.txt"), App("control.dll"), App("setup.log")})
    EXPECT_FALSE(FileExists(file)) << file;
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  ExpectOthersUntouched();
}

TEST_P(UninstallerClosing, ClosingTheEndWindowEndsTheRun) {
  Install(false);
  UninstallRun run(App());
  const HWND confirm = run.WaitForDialog(kControlQuestion);
  ASSERT_NE(confirm, nullptr);
  PressButton(confirm, IDYES);
  const HWND shared = run.WaitForDialog(kControlSharedPath);
  ASSERT_NE(shared, nullptr);
  PressButton(shared, kControlRemove);
  HWND finished = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    finished = run.WaitForDialog(kControlBar, 100);
    return finished && ::IsWindowEnabled(::GetDlgItem(finished, kControlCloseOrCancel));
  })) << "the progress window never offered Close";
  EXPECT_EQ(ControlText(finished, kControlStatus), LanguageText("English.dat", "Done"));
  CloseWindow(finished, GetParam());
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_FALSE(FileExists(package_.Path("Shared\\shared.txt")));
}

INSTANTIATE_TEST_SUITE_P(Ways, UninstallerClosing, testing::Values(CloseBy::EscapeKey, CloseBy::CloseCommand),
                         [](const testing::TestParamInfo<CloseBy>& param) {
                           return std::string(param.param == CloseBy::EscapeKey ? "escape" : "close_command");
                         });

// Logs no installation writes: far too large, a line longer than any
// path, nothing but line breaks. A message each time, no hang, no crash.
INSTANTIATE_TEST_SUITE_P(OddLogs, UninstallerDamagedLog,
                         testing::Values(DamagedLog{"fifty_megabytes_of_junk",
                                                    [](const std::string&) {
                                                      std::string junk(50u * 1024 * 1024, '\0');
                                                      for (std::size_t i = 0; i < junk.size(); ++i)
                                                        junk[i] = static_cast<char>((i * 131u) >> 3);
                                                      return junk;
                                                    },
                                                    "too large"},
                                         DamagedLog{"line_longer_than_any_path",
                                                    [](const std::string& text) {
                                                      std::string out = text;
                                                      const std::size_t at = out.find("[APPFILES]\r\n") + 12;
                                                      return out.insert(at, "C:\\" + std::string(5000, 'x') + "\r\n");
                                                    },
                                                    "longer than 259"},
                                         DamagedLog{"only_line_breaks",
                                                    [](const std::string&) { return std::string("\r\n\r\n\r\n"); },
                                                    "not an uninstall log"}),
                         [](const testing::TestParamInfo<DamagedLog>& param) { return std::string(param.param.name); });

// Another program holds setup.log open without sharing it.
TEST_F(Uninstaller, ALockedLogShowsWhyAndChangesNothing) {
  Install(false);
  const HANDLE held = ::CreateFileA(App("setup.log").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  UninstallRun run(App());
  const HWND box = run.WaitForDialog(0xFFFF);
  ASSERT_NE(box, nullptr);
  const std::string text = MessageBoxText(box);
  EXPECT_NE(text.find("cannot be read"), std::string::npos) << text;
  EXPECT_NE(text.find("Nothing has been changed"), std::string::npos) << text;
  EXPECT_EQ(run.WaitForDialog(kControlQuestion, 200), nullptr);
  PressButton(box, IDOK);
  EXPECT_EQ(run.WaitForExit(), 2);
  ::CloseHandle(held);
  ExpectInstalled();
}

// Read-only files and folders the installation made, and a read-only
// setup.log, go like any other.
TEST_F(Uninstaller, ReadOnlyFilesFoldersAndLogAreRemoved) {
  Install(false);
  for (const std::string& path : {App("app.txt"), App("setup.log"), App("Docs\\readme.txt")})
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY)) << path;
  for (const std::string& folder : {App("Docs"), package_.Path("Menu\\Pixora")})
    ASSERT_TRUE(::SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) << folder;
  UninstallRun run(App());
  EXPECT_EQ(RunToTheEnd(run), LanguageText("English.dat", "Done"));
  EXPECT_EQ(run.WaitForExit(), 0);
  for (const std::string& file : {App("app.txt"), App("setup.log"), App("Docs\\readme.txt")})
    EXPECT_FALSE(FileExists(file)) << file;
  for (const std::string& folder : {App("Docs"), package_.Path("Menu\\Pixora")})
    EXPECT_FALSE(FolderExists(folder)) << folder;
  EXPECT_TRUE(WaitUntil([&] { return !FolderExists(App()); }, 20000)) << ::testing::PrintToString(NamesIn(App()));
}

// Started from another current folder, with a setup.log of some other
// kind lying there: the uninstaller reads the log beside itself.
TEST_F(Uninstaller, UsesItsOwnFolderWhateverTheCurrentFolder) {
  Install(false);
  package_.WriteText("setup.log", "not the log of this installation\n");
  const std::string program = App("uninstall.exe");
  std::string commandLine = "\"" + program + "\"";
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(gui_automation::StartProcess(program, commandLine, package_.Folder(), process));
  const auto dialogWith = [&](int controlId) {
    HWND found = nullptr;
    WaitUntil([&] {
      WindowSearch search{process.dwProcessId, {}};
      ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
      for (HWND window : search.found)
        if (::GetDlgItem(window, controlId)) found = window;
      return found != nullptr;
    });
    return found;
  };
  const HWND confirm = dialogWith(kControlQuestion);
  EXPECT_NE(confirm, nullptr) << "no confirmation";
  if (confirm) PressButton(confirm, IDYES);
  const HWND shared = confirm ? dialogWith(kControlSharedPath) : nullptr;
  if (shared) PressButton(shared, kControlRemove);
  const HWND finished = shared ? dialogWith(kControlBar) : nullptr;
  if (finished) {
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(finished, kControlCloseOrCancel)) != FALSE; }));
    EXPECT_EQ(ControlText(finished, kControlStatus), LanguageText("English.dat", "Done"));
    PressButton(finished, kControlCloseOrCancel);
  }
  DWORD code = 0x7FFFFFFF;
  if (::WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0)
    ::GetExitCodeProcess(process.hProcess, &code);
  else
    ::TerminateProcess(process.hProcess, 99);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(FileExists(App("app.txt")));
  EXPECT_FALSE(FileExists(App("setup.log")));
  EXPECT_EQ(ReadFileBytes(package_.Path("setup.log")), "not the log of this installation\r\n");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

}  // namespace
