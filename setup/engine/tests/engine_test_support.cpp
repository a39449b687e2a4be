/*
 * Shared helpers for the engine tests. They give fixture paths and CRLF-joined script text, read a
 * REG_SZ value, and build a configuration loaded from a script over a fake system. ProgressHost is
 * a progress page whose status text and step bar are subclassed so that every message is logged,
 * and it stores in done_ the command that ends an install. It only sees posted messages when
 * PumpOnce is called. HeldFile keeps a file open through a helper process, and other helpers read
 * and prune PendingFileRenameOperations and read and set file times.
 */
#include "engine_test_support.h"

#include "core/config/progress_commands.h"
#include "gui_automation_shared.h"
#include "support/path_rules.h"
#include "support/wide_text.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

// The archive the engine tests install from lies in the test program's folder.
std::string TestArchivePath() { return TestFixture("engine_test.zip"); }

std::string TestFixture(const std::string& name) { return TestProgramFolder() + "\\" + name; }

namespace {
// Setup.ini holds the script and the program folder is the current folder without a trailing
// backslash. English.dat gets a minimal uninstall dialog section when no language text is given.
FakeSystem SystemWithScript(const std::string& script, const std::string& language) {
  FakeSystem system;
  system.files["Setup.ini"] = script;
  // The tests put setup.zip into the current folder, which stands in for
  // the folder of setup.exe.
  char current[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, current);
  system.programFolder = WithoutTrailingBackslash(current, SystemLeadBytes());
  system.files["English.dat"] =
      language.empty() ? CrLf({"[UNINSTALL_DIALOG]", "Uninstall", "Remove everything?"}) : language;
  return system;
}

// The bytes go through unsigned char, so those above 127 never reach tolower as negative values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

constexpr char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr char kPendingValue[] = "PendingFileRenameOperations";
}  // namespace

std::string UniqueName(const char* stem) {
  // Process id and tick count keep names apart between test processes and between runs. Two calls
  // in the same tick of one process give the same name.
  return std::string(stem) + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(::GetTickCount());
}

std::string ScriptText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Reads into a fixed 512-byte buffer. A value that does not fit, or is not REG_SZ, gives "<no
// value>", and a key that cannot be opened gives "<no key>".
std::string RegistryText(HKEY root, const std::string& subkey, const char* name) {
  char value[512] = {};
  DWORD size = sizeof value;
  DWORD type = 0;
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  const LONG result = ::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  ::RegCloseKey(key);
  return result == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : "<no value>";
}

ScriptConfig::ScriptConfig(const std::string& script, const std::string& appDir, const std::string& language)
    : SetupConfigCore(std::make_unique<FakeEnvironment>(system_)), system_(SystemWithScript(script, language)) {
  Load();
  SetAppDir(appDir);
}

ProgressHost::ProgressHost() {
  // The progress bar class is registered before any PROGRESS_CLASSA window is created below.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &ProgressHost::PageProc;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "EngineTestProgressPage";
  ::RegisterClassA(&windowClass);
  // The page carries this host in GWLP_USERDATA so that PageProc can record the command that ends
  // the install.
  page_ = ::CreateWindowExA(0, "EngineTestProgressPage", "Installing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400,
                            200, nullptr, nullptr, windowClass.hInstance, nullptr);
  ::SetWindowLongPtrA(page_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  overall_ = ::CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 10, 360, 20, page_, nullptr,
                               windowClass.hInstance, nullptr);
  step_ = ::CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 40, 360, 20, page_, nullptr,
                            windowClass.hInstance, nullptr);
  status_ = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 70, 360, 20, page_, nullptr,
                              windowClass.hInstance, nullptr);
  ::SetWindowLongPtrA(status_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The status static and the step bar are subclassed. Their old procedures are kept so that each
  // message can be logged and then passed on unchanged.
  staticProc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(status_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProgressHost::StatusProc)));
  ::SetWindowLongPtrA(step_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  stepBarProc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(step_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProgressHost::StepBarProc)));
}

// The old procedures are put back and the page's user data is cleared before destruction, so no
// procedure reaches this host while the windows are torn down.
ProgressHost::~ProgressHost() {
  ::SetWindowLongPtrA(status_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(staticProc_));
  ::SetWindowLongPtrA(step_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(stepBarProc_));
  ::SetWindowLongPtrA(page_, GWLP_USERDATA, 0);
  ::DestroyWindow(page_);
}

LRESULT CALLBACK ProgressHost::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<ProgressHost*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  // Only the three end commands, matched on WPARAM, are taken; every other message goes to the
  // default procedure.
  if (host && message == WM_COMMAND &&
      (wParam == command::InstallDone || wParam == command::InstallAborted || wParam == command::InstallFailed)) {
    host->done_ = wParam;
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ProgressHost::StatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<ProgressHost*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!host) return ::DefWindowProcA(window, message, wParam, lParam);
  // A null text pointer is logged as an empty string, so every WM_SETTEXT leaves exactly one
  // entry.
  if (message == WM_SETTEXT) host->statusTexts_.emplace_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
  return ::CallWindowProcA(host->staticProc_, window, message, wParam, lParam);
}

LRESULT CALLBACK ProgressHost::StepBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = reinterpret_cast<ProgressHost*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!host) return ::DefWindowProcA(window, message, wParam, lParam);
  // Entries read "range <lParam>", "step <wParam>" or "stepit"; for PBM_SETRANGE32 the lParam is
  // the upper bound.
  if (message == PBM_SETRANGE32) host->stepBarLog_.push_back("range " + std::to_string(lParam));
  if (message == PBM_SETSTEP) host->stepBarLog_.push_back("step " + std::to_string(wParam));
  if (message == PBM_STEPIT) host->stepBarLog_.push_back("stepit");
  return ::CallWindowProcA(host->stepBarProc_, window, message, wParam, lParam);
}

// Waits up to waitMs for any input, then dispatches every queued message. Returns true when at
// least one message was handled, so callers can loop until the queue is quiet.
bool ProgressHost::PumpOnce(DWORD waitMs) {
  ::MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
  MSG message;
  bool any = false;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
    any = true;
  }
  return any;
}

int ProgressHost::BarPosition(HWND bar) const { return static_cast<int>(::SendMessageA(bar, PBM_GETPOS, 0, 0)); }

HeldFile::HeldFile(const std::string& path) {
  // The process id and a counter that grows with each instance make every pair of event names
  // unique, so several held files can exist at once.
  static int counter = 0;
  const std::string suffix = std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(++counter);
  const std::string readyName = "PixoraHeldReady_" + suffix;
  const std::string releaseName = "PixoraHeldRelease_" + suffix;
  // Both events are manual-reset and start unsignalled. Their names go to hold_file.exe on its
  // command line; Release signals the second one and waits for the process.
  ready_ = ::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  release_ = ::CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
  const std::string commandLine =
      "\"" + TestFixture("hold_file.exe") + "\" \"" + path + "\" " + readyName + " " + releaseName;
  PROCESS_INFORMATION process{};
  if (!gui_automation::StartProcess(std::string(), commandLine, std::string(), process)) {
    failure_ = "hold_file.exe did not start, error " + std::to_string(::GetLastError());
    return;
  }
  ::CloseHandle(process.hThread);
  process_ = process.hProcess;
  HANDLE waits[] = {ready_, process_};
  // A loaded machine can take many seconds to start a process.
  const DWORD waited = ::WaitForMultipleObjects(2, waits, FALSE, 60000);
  // Only the ready event counts as holding. The process ending first, or the minute running out,
  // leaves a message in failure_ instead.
  holding_ = waited == WAIT_OBJECT_0;
  if (waited == WAIT_OBJECT_0 + 1) {
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    failure_ = "hold_file.exe ended with code " + std::to_string(code) + " before holding " + path;
  } else if (!holding_) {
    failure_ = "hold_file.exe did not open " + path + " within a minute";
  }
}

HeldFile::~HeldFile() {
  Release();
  if (ready_) ::CloseHandle(ready_);
  if (release_) ::CloseHandle(release_);
}

// Waits up to 20 seconds for hold_file.exe to end before closing its handle. Because process_ is
// cleared, later calls, including the one from the destructor, do nothing.
void HeldFile::Release() {
  if (!process_) return;
  ::SetEvent(release_);
  ::WaitForSingleObject(process_, 20000);
  ::CloseHandle(process_);
  process_ = nullptr;
  holding_ = false;
}

// Queries the REG_MULTI_SZ value twice, first for its size and then for its bytes. A key or value
// that cannot be read gives an empty list.
std::vector<std::string> PendingRenames() {
  std::vector<std::string> strings;
  HKEY key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return strings;
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExA(key, kPendingValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && size > 0) {
    std::string data(size, '\0');
    if (::RegQueryValueExA(key, kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      data.resize(size);
      // Pairs of source and destination; an empty destination is a
      // deletion, so empty strings count too, up to the double NUL.
      std::size_t at = 0;
      // "a\0\0b\0c\0\0" splits into "a", "", "b", "c", "". The odd trailing empty string is then
      // dropped, leaving a deleted and b renamed to c.
      while (at < data.size()) {
        const std::size_t end = data.find('\0', at);
        const std::size_t stop = end == std::string::npos ? data.size() : end;
        strings.push_back(data.substr(at, stop - at));
        at = stop + 1;
      }
      while (!strings.empty() && strings.back().empty() && strings.size() % 2 == 1) strings.pop_back();
    }
  }
  ::RegCloseKey(key);
  return strings;
}

// Case-insensitive substring search through every source and destination string.
bool PendingRenameMentions(const std::string& text) {
  const std::string wanted = Lower(text);
  for (const std::string& entry : PendingRenames())
    if (Lower(entry).find(wanted) != std::string::npos) return true;
  return false;
}

void RemovePendingRenamesMentioning(const std::string& text) {
  const std::vector<std::string> strings = PendingRenames();
  const std::string wanted = Lower(text);
  std::string kept;
  bool any = false;
  // The condition equals i < size, so the list is walked two strings at a time and a lone last
  // source is paired with an empty destination.
  for (std::size_t i = 0; i + 1 < strings.size() + 1; i += 2) {
    const std::string& source = strings[i];
    const std::string destination = i + 1 < strings.size() ? strings[i + 1] : std::string();
    if (Lower(source).find(wanted) != std::string::npos || Lower(destination).find(wanted) != std::string::npos)
      continue;
    kept += source + '\0' + destination + '\0';
    any = true;
  }
  HKEY key;
  // The key is opened for writing only here. If that fails, the value is left unchanged.
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  if (any) {
    // The extra NUL closes the multi-string list. With no pair left, the value is deleted rather
    // than written empty.
    kept += '\0';
    ::RegSetValueExA(key, kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(kept.data()),
                     static_cast<DWORD>(kept.size()));
  } else {
    ::RegDeleteValueA(key, kPendingValue);
  }
  ::RegCloseKey(key);
}

// Returns the last-write FILETIME as 64 bits, or 0 when the file's attributes cannot be read.
std::uint64_t LastWriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

void SetLastWriteTime(const std::string& path, std::uint64_t time) {
  // Opening with only FILE_WRITE_ATTRIBUTES and sharing read and write lets the times be set while
  // other handles have the file open. A failed open throws.
  HANDLE file = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  // The 64-bit tick count is split into the low and high halves that FILETIME keeps.
  FILETIME value{static_cast<DWORD>(time & 0xFFFFFFFF), static_cast<DWORD>(time >> 32)};
  ::SetFileTime(file, nullptr, nullptr, &value);
  ::CloseHandle(file);
}

// Turns a local wall-clock moment into UTC ticks. LocalFileTimeToFileTime applies the current
// time-zone offset, not the one in force on that date.
std::uint64_t UtcOfLocal(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME local{};
  local.wYear = static_cast<WORD>(year);
  local.wMonth = static_cast<WORD>(month);
  local.wDay = static_cast<WORD>(day);
  local.wHour = static_cast<WORD>(hour);
  local.wMinute = static_cast<WORD>(minute);
  local.wSecond = static_cast<WORD>(second);
  FILETIME localTime;
  FILETIME utc;
  ::SystemTimeToFileTime(&local, &localTime);
  ::LocalFileTimeToFileTime(&localTime, &utc);
  return (static_cast<std::uint64_t>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
}

// Lists every entry directly in the folder, files and subfolders alike, except . and .. . The
// names are sorted bytewise so comparisons do not depend on the order of enumeration, and a folder
// that cannot be searched gives an empty list.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}
