// Pixora's package where Windows users and administrators meet it, under
// Wine from outside: the entry in the list of installed programs after a
// quiet installation, and nothing of it after the quiet removal; Pixora
// under "Open with" for pictures, started as the shell starts it; the
// winget manifest's own switches installing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/earlier_values.h"
#include "command_ids.h"
#include "installer_automation.h"
#include "product_state.h"
#include "test_pictures.h"
#include "ui_text.h"

namespace {

using namespace product;

// The build's distribution folder: setup.exe is started from it and runs in it.
constexpr char kDist[] = PIXORA_DIST_DIR;
// Removed before and after each test; the quiet installation puts the product in kTarget, below
// this folder.
constexpr char kToolsFolder[] = "C:\\Tools";
constexpr char kTarget[] = "C:\\Tools\\Pixora";

// Starts a program and waits for its end; its exit code, or -2 when it
// could not be started or did not end.
int RunToEnd(const std::string& program, const std::string& commandLine, const std::string& folder) {
  // Waits up to 180 s. A program still running then is terminated with 99 and -2 is returned, as
  // it is when GetExitCodeProcess fails, because code starts as -2 cast to a DWORD.
  PROCESS_INFORMATION process{};
  if (!gui_automation::StartProcess(program, commandLine, folder, process)) return -2;
  DWORD code = static_cast<DWORD>(-2);
  if (::WaitForSingleObject(process.hProcess, 180000) == WAIT_OBJECT_0)
    ::GetExitCodeProcess(process.hProcess, &code);
  else
    ::TerminateProcess(process.hProcess, 99);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

int RunSetup(const std::string& arguments) {
  const std::string program = std::string(kDist) + "\\setup.exe";
  // The program's own quoted path leads the command line, and setup's arguments follow it.
  return RunToEnd(program, "\"" + program + "\" " + arguments, kDist);
}

// The registration's values by name: texts without their terminating zero,
// double words as decimal numbers, each behind its type ("1:" text, "4:"
// double word).
std::map<std::string, std::string> RegistrationValues() {
  // Each line is split at its first "=" into a name and a typed value; a name given twice keeps
  // the later value.
  std::map<std::string, std::string> values;
  for (std::string line : MachineValues(kUninstallKey)) {
    // The trailing zero of a text is dropped, so values compare with plain strings such as
    // "1:Pixora".
    if (!line.empty() && line.back() == '\0') line.pop_back();
    const std::size_t equals = line.find('=');
    values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// The local date as eight digits (year, month, day), the form compared with InstallDate.
std::string Today() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  char text[16] = {};
  std::snprintf(text, sizeof text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return text;
}

std::uint64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A missing file counts as 0 bytes, so absent names add nothing to the sums.
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// A key of HKEY_CLASSES_ROOT and everything below it as lines
// ("key\\name=type:hex bytes", subkeys as "key\\"), sorted; empty when the
// key is not there.
void CollectClassesTree(const std::string& key, std::vector<std::string>& lines) {
  HKEY opened = nullptr;
  // A key that cannot be opened adds no lines, which is why a missing tree is empty.
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
  lines.push_back(key + "\\");
  for (DWORD index = 0;; ++index) {
    char name[512] = {};
    // Both sizes are reset for each value because RegEnumValueA overwrites them. The enumeration
    // ends at the first failure, normally when no values are left.
    DWORD nameSize = sizeof name;
    BYTE data[2048] = {};
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    if (::RegEnumValueA(opened, index, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    // Example: a default value of type 1 (REG_SZ) holding "x" under ".png" becomes ".png\=1:7800",
    // with its terminating zero included.
    std::string line = key + "\\" + name + "=" + std::to_string(type) + ":";
    for (DWORD i = 0; i < dataSize; ++i) {
      char hex[4] = {};
      std::snprintf(hex, sizeof hex, "%02x", data[i]);
      line += hex;
    }
    lines.push_back(line);
  }
  std::vector<std::string> subkeys;
  for (DWORD index = 0;; ++index) {
    char name[512] = {};
    DWORD size = sizeof name;
    if (::RegEnumKeyExA(opened, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.push_back(name);
  }
  ::RegCloseKey(opened);
  // Subkey names are gathered and the key is closed before recursing, so only one key is open at a
  // time however deep the tree goes.
  for (const std::string& subkey : subkeys) CollectClassesTree(key + "\\" + subkey, lines);
}

std::vector<std::string> ClassesTree(const std::string& key) {
  std::vector<std::string> lines;
  CollectClassesTree(key, lines);
  // Sorted so that trees taken before and after can go through set_difference and includes, which
  // both need sorted ranges.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// A string value below HKEY_CLASSES_ROOT (nullptr: the default value).
std::optional<std::string> ClassesText(const std::string& key, const char* name) {
  char data[2048] = {};
  DWORD size = sizeof data;
  DWORD type = 0;
  // RRF_RT_REG_SZ accepts only string values. Any other type, or a missing key or value, gives
  // nullopt, while an empty string value gives "" and so still proves the value exists.
  if (::RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, &type, data, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::string(data);
}

std::wstring Wide(const std::string& text) {
  // The ANSI code page gives at most one wide character per byte, so text.size() is room enough;
  // the string is then cut to the count written.
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

// The state of FindProcessWindow's enumeration: what is wanted and, once it is met, the window.
struct WindowOfProcess {
  DWORD processId;
  const wchar_t* className;
  HWND found;
};

// A visible top-level window of the process with that class.
HWND FindProcessWindow(DWORD processId, const wchar_t* className) {
  // The captureless lambda converts to the callback pointer. It returns FALSE to stop at the first
  // visible match, so found is the frontmost such window; class names are read into 64 characters.
  WindowOfProcess search{processId, className, nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<WindowOfProcess*>(data);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        wchar_t name[64] = {};
        ::GetClassNameW(window, name, 64);
        if (owner != wanted->processId || !::IsWindowVisible(window) || std::wstring(name) != wanted->className)
          return TRUE;
        wanted->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, 1024);
  return text;
}

// Pixora started as the shell starts the ProgID's open command for `path`,
// ended when it goes out of scope.
class PixoraWith {
public:
  // The command must start with a quoted program path. For "C:\Tools\Pixora\pixora.exe" "%1", the
  // program is read between the first two quotes. The first %1 is replaced by the path, which the
  // command already quotes.
  PixoraWith(const std::wstring& command, const std::wstring& path) {
    std::wstring line = command;
    line.replace(line.find(L"%1"), 2, path);
    const std::wstring program = line.substr(1, line.find(L'"', 1) - 1);
    started_ = gui_automation::StartProcess(program, line, std::wstring(), process_);
  }
  // TerminateProcess only starts the end; the wait of up to 5 s lets the process go before the
  // test removes files or uninstalls.
  ~PixoraWith() {
    if (!started_) return;
    ::TerminateProcess(process_.hProcess, 0);
    ::WaitForSingleObject(process_.hProcess, 5000);
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }
  PixoraWith(const PixoraWith&) = delete;
  PixoraWith& operator=(const PixoraWith&) = delete;
  bool Started() const { return started_; }
  // Null when the wait ends without such a window.
  HWND WaitForWindow(const wchar_t* className) const {
    HWND window = nullptr;
    setup_gui::WaitUntil([&] { return (window = FindProcessWindow(process_.dwProcessId, className)) != nullptr; });
    return window;
  }

private:
  bool started_ = false;
  PROCESS_INFORMATION process_{};
};

class PlacesProduct : public testing::Test {
protected:
  // places_ is read first, and then ForgetPixora and RemoveTree make each test start without an
  // installation; TearDown does the same so that no test leaves one behind.
  void SetUp() override {
    places_ = FindProductPlaces();
    ForgetPixora(places_);
    RemoveTree(kToolsFolder);
  }
  void TearDown() override {
    ForgetPixora(places_);
    RemoveTree(kToolsFolder);
  }

  void InstallQuietly() {
    const std::string log = setup_gui::TestProgramFolder() + "\\places-install.log";
    // When setup's exit code is not 0, the installation log is printed with the failure.
    ASSERT_EQ(RunSetup("-q -t C:\\Tools\\Pixora -l \"" + log + "\""), 0) << ReadBytes(log);
  }

  void UninstallQuietly() {
    const std::string program = std::string(kTarget) + "\\uninstall.exe";
    ASSERT_EQ(RunToEnd(program, "\"" + program + "\" -q", std::string()), 0);
    // The exit code is asserted first; the folder then gets up to 20 s to disappear, and this
    // wait's result is not checked here.
    setup_gui::WaitUntil([] { return !PathExists(kTarget); }, 20000);
  }

  ProductPlaces places_;
};

TEST_F(PlacesProduct, TheRegistrationCarriesEveryDocumentedValueAndGoesWithTheProduct) {
  // The date is read before and after the installation, so a run across midnight still matches one
  // of the two.
  const std::string dayBefore = Today();
  InstallQuietly();
  const std::string dayAfter = Today();
  std::map<std::string, std::string> values = RegistrationValues();

  const std::string target = kTarget;
  EXPECT_EQ(values["DisplayName"], "1:Pixora " PIXORA_VERSION);
  EXPECT_EQ(values["DisplayVersion"], "1:" PIXORA_VERSION);
  EXPECT_EQ(values["Publisher"], "1:Pixora Team");
  EXPECT_EQ(values["DisplayIcon"], "1:" + target + "\\pixora.exe");
  EXPECT_EQ(values["InstallLocation"], "1:" + target);
  EXPECT_EQ(values["URLInfoAbout"], "1:https://pixora.example.org/");
  EXPECT_EQ(values["HelpLink"], "1:https://pixora.example.org/");
  EXPECT_EQ(values["NoModify"], "4:1");
  EXPECT_EQ(values["NoRepair"], "4:1");
  EXPECT_TRUE(values["InstallDate"] == "1:" + dayBefore || values["InstallDate"] == "1:" + dayAfter)
      << values["InstallDate"];

  // At least the installed program files, at most everything the
  // installation wrote (its logs and shortcuts are a few kilobytes).
  std::uint64_t programBytes = 0;
  for (const char* name : {"pixora.exe", "SaveJPG.dll", "help.htm", "readme.txt", "license.txt", "uninstall.exe"})
    programBytes += FileSize(target + "\\" + name);
  std::uint64_t allBytes = programBytes + FileSize(places_.sharedJpegWriter);
  for (const std::string& entry : TreeOf(target)) allBytes += FileSize(target + "\\" + entry);
  // The type is asserted before parsing, since stoull on something that is not a number would
  // throw instead of failing the test.
  ASSERT_EQ(values["EstimatedSize"].rfind("4:", 0), 0u) << values["EstimatedSize"];
  const std::uint64_t estimated = std::stoull(values["EstimatedSize"].substr(2));
  // EstimatedSize is in kilobytes. With 2,000,000 program bytes it must be at least 1953; with
  // 2,100,000 bytes written it may be at most 2050 + 16 = 2066.
  EXPECT_GE(estimated, programBytes / 1024) << "program files: " << programBytes;
  EXPECT_LE(estimated, allBytes / 1024 + 16) << "everything written: " << allBytes;
  EXPECT_GT(programBytes, 100000u);

  // The record of earlier values knows each of them was not there.
  const std::optional<EarlierValues> record = ReadEarlierValues(ReadBytes(target + "\\setupreg.log"));
  ASSERT_TRUE(record.has_value());
  // Every registration value must be recorded as absent before the installation, which lets the
  // removal delete it instead of restoring it.
  for (const char* name : kRegistrationValueNames) {
    const EarlierValue* earlier = record->Find("HKLM", kUninstallKey, name);
    ASSERT_NE(earlier, nullptr) << name;
    EXPECT_FALSE(earlier->existed) << name;
  }

  UninstallQuietly();
  EXPECT_FALSE(MachineKeyExists(kUninstallKey));
}

TEST_F(PlacesProduct, PixoraIsOfferedUnderOpenWithAndOpensThePictureItIsGiven) {
  std::map<std::string, std::vector<std::string>> before;
  // Each extension's tree is taken before installing, to be compared after installing and again
  // after removing.
  for (const char* extension : kPictureExtensions) before[extension] = ClassesTree(extension);
  InstallQuietly();

  const std::string target = kTarget;
  const std::string command = "\"" + target + "\\pixora.exe\" \"%1\"";
  EXPECT_EQ(ClassesText(kApplicationKey, "FriendlyAppName"), std::optional<std::string>("Pixora"));
  EXPECT_EQ(ClassesText(std::string(kApplicationKey) + "\\shell\\open\\command", nullptr), command);
  EXPECT_EQ(ClassesText(std::string(kPictureProgId) + "\\shell\\open\\command", nullptr), command);
  EXPECT_EQ(ClassesText(std::string(kPictureProgId) + "\\DefaultIcon", nullptr), target + "\\pixora.exe");
  for (const char* extension : kPictureExtensions) {
    SCOPED_TRACE(extension);
    // These are empty string values, so finding them is the whole check.
    EXPECT_EQ(ClassesText(std::string(kApplicationKey) + "\\SupportedTypes", extension), std::string());
    EXPECT_EQ(ClassesText(std::string(extension) + "\\OpenWithProgids", kPictureProgId), std::string());
    // The extension's own program stays: its default value is untouched.
    std::vector<std::string> now = ClassesTree(extension);
    std::vector<std::string> added;
    std::set_difference(now.begin(), now.end(), before[extension].begin(), before[extension].end(),
                        std::back_inserter(added));
    // The extension's own key line may be an addition only when the extension had no tree before
    // the installation.
    for (const std::string& line : added) {
      // An extension the system did not know yet is made for the entry.
      if (before[extension].empty() && line == std::string(extension) + "\\") continue;
      EXPECT_NE(line.find("OpenWithProgids"), std::string::npos) << "changed beyond Open with: " << line;
    }
    // Every line from before is still there, so nothing was removed or changed.
    EXPECT_TRUE(std::includes(now.begin(), now.end(), before[extension].begin(), before[extension].end()));
  }

  // Started by the open command with a picture whose name is Chinese and
  // holds blanks: the picture is open, the caption names it.
  const std::wstring folder = pixora::gui::temporaryPath(L"\x7167\x7247 open with");
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring picture = folder + L"\\\x5199\x771F 1.bmp";
  pixora::gui::writeBmp(picture, pixora::gui::patternPicture(64, 48, 7));
  const std::wstring wideCommand = Wide(command);
  {
    PixoraWith pixora(wideCommand, picture);
    ASSERT_TRUE(pixora.Started());
    const HWND main = pixora.WaitForWindow(pixora::win::kMainWindowClass);
    ASSERT_NE(main, nullptr);
    // The expected caption is the title prefix followed by the picture's full path.
    const std::wstring expected = std::wstring(pixora::win::text::kTitlePrefix) + picture;
    EXPECT_TRUE(setup_gui::WaitUntil([&] { return WindowText(main) == expected; }))
        << "the caption does not name the picture";
  }
  // A file that is not there: Open's message, and the empty window.
  {
    PixoraWith pixora(wideCommand, folder + L"\\missing.jpg");
    ASSERT_TRUE(pixora.Started());
    // #32770 is the class of the message box.
    const HWND box = pixora.WaitForWindow(L"#32770");
    ASSERT_NE(box, nullptr) << "no message about the missing file";
    // The message box's text sits in its control 0xFFFF.
    EXPECT_EQ(WindowText(::GetDlgItem(box, 0xFFFF)), pixora::win::text::kUnreadablePicture);
    const HWND main = pixora.WaitForWindow(pixora::win::kMainWindowClass);
    ASSERT_NE(main, nullptr);
    // With no picture loaded, the caption is the plain program title.
    EXPECT_EQ(WindowText(main), pixora::win::text::kProgramTitle);
  }
  ::DeleteFileW(picture.c_str());
  ::RemoveDirectoryW(folder.c_str());

  UninstallQuietly();
  EXPECT_TRUE(ClassesTree(kApplicationKey).empty());
  EXPECT_TRUE(ClassesTree(kPictureProgId).empty());
  // After the removal, each extension's tree must equal its tree from before the installation,
  // line for line.
  for (const char* extension : kPictureExtensions) EXPECT_EQ(ClassesTree(extension), before[extension]) << extension;
}

// A switch of the manifest's InstallerSwitches, as written there.
std::string ManifestSwitch(const std::string& manifest, const std::string& name) {
  // The key is a newline, four blanks, the name and ": ", so only an entry indented by four blanks
  // matches; the value runs to the end of its line or of the text. Example: "\n    Silent: -q\r\n"
  // gives "-q", and an absent name gives "".
  const std::string key = "\n    " + name + ": ";
  const std::size_t at = manifest.find(key);
  if (at == std::string::npos) return std::string();
  const std::size_t start = at + key.size();
  return manifest.substr(start, manifest.find_first_of("\r\n", start) - start);
}

void ReplaceToken(std::string& text, const std::string& token, const std::string& value) {
  // Only the first occurrence is replaced; a missing token leaves the text as it is.
  const std::size_t at = text.find(token);
  if (at != std::string::npos) text.replace(at, token.size(), value);
}

TEST_F(PlacesProduct, TheWingetManifestsSwitchesInstallWhereAndLogAsAsked) {
  const std::string manifest = ReadBytes(PIXORA_WINGET_MANIFEST);
  ASSERT_FALSE(manifest.empty()) << PIXORA_WINGET_MANIFEST;
  std::string silent = ManifestSwitch(manifest, "Silent");
  std::string log = ManifestSwitch(manifest, "Log");
  std::string location = ManifestSwitch(manifest, "InstallLocation");
  ASSERT_FALSE(silent.empty());
  ASSERT_NE(log.find("<LOGPATH>"), std::string::npos) << log;
  ASSERT_NE(location.find("<INSTALLPATH>"), std::string::npos) << location;
  // As winget fills them in: a folder and a log path with blanks.
  const std::string folder = "C:\\Tools\\Pixora by winget";
  // The old log is deleted before setup runs, so the exit line found later can only come from this
  // run.
  const std::string logPath = setup_gui::TestProgramFolder() + "\\winget install.log";
  ::DeleteFileA(logPath.c_str());
  ReplaceToken(log, "<LOGPATH>", logPath);
  ReplaceToken(location, "<INSTALLPATH>", folder);

  EXPECT_EQ(RunSetup(silent + " " + log + " " + location), 0);
  EXPECT_GT(ReadBytes(folder + "\\pixora.exe").size(), 100000u);
  // The installation must land in the folder given through InstallLocation, not in the default
  // folder places_.appDir.
  EXPECT_FALSE(PathExists(places_.appDir)) << "the script's default folder was used";
  const std::string written = ReadBytes(logPath);
  EXPECT_NE(written.find("Setup ended with exit code 0"), std::string::npos) << written;
  std::map<std::string, std::string> values = RegistrationValues();
  EXPECT_EQ(values["InstallLocation"], "1:" + folder);
  // The registered quiet removal takes it away again.
  const std::string uninstaller = folder + "\\uninstall.exe";
  EXPECT_EQ(RunToEnd(uninstaller, "\"" + uninstaller + "\" -q", std::string()), 0);
  EXPECT_FALSE(MachineKeyExists(kUninstallKey));
}

}  // namespace
