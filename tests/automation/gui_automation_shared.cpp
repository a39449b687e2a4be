/*
 * Win32 helpers for GUI tests. They poll a condition, find the test program's folder, start
 * processes with retries, list top-level windows, describe them for failure messages, convert text
 * to UTF-8 and copy screen pixels. Narrow and wide overloads of ProgramFileName, CreateProcessOf
 * and Printable let one template serve both character types for the folder and for StartProcess.
 * The window functions gather handles through EnumWindows callbacks that get their state through
 * the LPARAM. DescribeWindows joins those handles with a process snapshot to name the programs.
 * Nothing is kept between calls.
 */
#include "gui_automation_shared.h"

#include <tlhelp32.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>

namespace gui_automation {

namespace {

// GetModuleFileNameA or W, chosen by the character type.
DWORD ProgramFileName(char* path, DWORD size) { return ::GetModuleFileNameA(nullptr, path, size); }
DWORD ProgramFileName(wchar_t* path, DWORD size) { return ::GetModuleFileNameW(nullptr, path, size); }

// The program's full path is cut at its last backslash or slash, so "C:\t\run.exe" gives "C:\t".
// With no separator, find_last_of returns npos and substr keeps the whole path.
template <typename Char>
std::basic_string<Char> FolderOfThisProgram() {
  Char path[MAX_PATH] = {};
  const DWORD length = ProgramFileName(path, MAX_PATH);
  const std::basic_string<Char> program(path, length);
  const Char separators[] = {'\\', '/', 0};
  return program.substr(0, program.find_last_of(separators));
}

// The LPARAM carries the process id to match and the vector to fill. EnumWindows visits top-level
// windows in Z order, so the vector runs front to back, and returning TRUE keeps the walk going
// over every window.
BOOL CALLBACK CollectVisibleWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(parameter);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == search->first && ::IsWindowVisible(window)) search->second.push_back(window);
  return TRUE;
}

// Takes every top-level window, of every process, whether hidden or not.
BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter) {
  reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
  return TRUE;
}

// The program file names of the running processes by their ids.
std::map<DWORD, std::string> ProgramNames() {
  std::map<DWORD, std::string> names;
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return names;
  // dwSize must be set before Process32FirstW, or the walk yields nothing and the map stays empty.
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
    names[entry.th32ProcessID] = Utf8(entry.szExeFile);
  ::CloseHandle(snapshot);
  return names;
}

std::wstring ClassOf(HWND window) {
  wchar_t cls[256] = {};
  ::GetClassNameW(window, cls, static_cast<int>(std::size(cls)));
  return cls;
}

// Example result: "\"Save\" #32770 at 10,20 size 300x200, disabled, foreground".
std::string DescribeWindow(HWND window, HWND foreground) {
  // GetWindowText reads another process's caption without sending it a
  // message, so a busy program cannot hold the description up.
  wchar_t caption[512] = {};
  ::GetWindowTextW(window, caption, static_cast<int>(std::size(caption)));
  RECT r{};
  ::GetWindowRect(window, &r);
  std::ostringstream out;
  out << "\"" << Utf8(caption) << "\" " << Utf8(ClassOf(window)) << " at " << r.left << "," << r.top << " size "
      << r.right - r.left << "x" << r.bottom - r.top;
  if (!::IsWindowVisible(window)) out << ", hidden";
  if (!::IsWindowEnabled(window)) out << ", disabled";
  if (window == foreground) out << ", foreground";
  // Only visible windows are sent WM_NULL. A window whose thread does not reply within 200 ms, or
  // is judged hung, is marked not answering, so each window adds at most 200 ms to the
  // description.
  DWORD_PTR ignored = 0;
  if (::IsWindowVisible(window) &&
      !::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 200, &ignored))
    out << ", not answering";
  return out.str();
}

// Handles are not inherited, no creation flags are passed, and the child gets this process's
// environment.
BOOL CreateProcessOf(const char* program, char* commandLine, const char* folder, PROCESS_INFORMATION* process) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  return ::CreateProcessA(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, process);
}

BOOL CreateProcessOf(const wchar_t* program, wchar_t* commandLine, const wchar_t* folder,
                     PROCESS_INFORMATION* process) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  return ::CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, process);
}

void ReportFailedStart(const std::string& commandLine, DWORD error, int attempt) {
  std::fprintf(stderr, "start %d of %s failed with error %lu\n", attempt, commandLine.c_str(),
               static_cast<unsigned long>(error));
}

// The command line for the report; a wide one loses what the console's
// code page cannot show, which is enough to tell the programs apart.
std::string Printable(const std::string& text) { return text; }
// Characters below 0x80 are kept and each other character becomes one "?", enough to tell the
// command lines apart in the report.
std::string Printable(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

template <typename Char>
bool StartWithRetries(const std::basic_string<Char>& program, const std::basic_string<Char>& commandLine,
                      const std::basic_string<Char>& folder, PROCESS_INFORMATION& process) {
  // Four tries, with pauses of 500, 1000 and 1500 ms between them and none after the last, so a
  // start that never works gives up after about three seconds plus the tries themselves.
  constexpr int kAttempts = 4;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    // CreateProcess may write into the command line; each try gets a copy.
    std::basic_string<Char> line = commandLine;
    // Cleared before each try so that the caller's structure never holds handles left from an
    // earlier try.
    process = PROCESS_INFORMATION{};
    if (CreateProcessOf(program.empty() ? nullptr : program.c_str(), line.data(),
                        folder.empty() ? nullptr : folder.c_str(), &process))
      return true;
    // Read at once, before the report or the sleep can change the thread's last error. It is set
    // again just before returning false, so the caller's GetLastError sees the last try's failure.
    error = ::GetLastError();
    ReportFailedStart(Printable(commandLine), error, attempt);
    if (attempt < kAttempts) std::this_thread::sleep_for(std::chrono::milliseconds(500 * attempt));
  }
  ::SetLastError(error);
  return false;
}

}  // namespace

bool StartProcess(const std::string& program, const std::string& commandLine, const std::string& folder,
                  PROCESS_INFORMATION& process) {
  return StartWithRetries(program, commandLine, folder, process);
}

bool StartProcess(const std::wstring& program, const std::wstring& commandLine, const std::wstring& folder,
                  PROCESS_INFORMATION& process) {
  return StartWithRetries(program, commandLine, folder, process);
}

// Checks, sleeps 15 ms and checks again. At the deadline the condition is asked once more, so one
// that came true during the last sleep still counts. A condition that fails at first is asked at
// least twice, even with a zero timeout.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  return true;
}

std::string TestProgramFolder() { return FolderOfThisProgram<char>(); }

std::wstring TestProgramFolderW() { return FolderOfThisProgram<wchar_t>(); }

// The pair is the callback's only state, and it lives on this stack for the whole EnumWindows
// call.
std::vector<HWND> VisibleTopLevelWindows(DWORD processId) {
  std::pair<DWORD, std::vector<HWND>> search{processId, {}};
  ::EnumWindows(&CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

std::string Utf8(const std::wstring& text) {
  // An empty text returns before the calls, since a zero length makes WideCharToMultiByte fail.
  // The first call only measures and the second writes exactly that many bytes, with no
  // terminating zero in the string.
  if (text.empty()) return std::string();
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::string DescribeWindows() {
  std::vector<HWND> windows;
  ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&windows));
  const HWND foreground = ::GetForegroundWindow();
  // Processes in the order of their frontmost window.
  std::vector<DWORD> order;
  std::map<DWORD, std::vector<HWND>> byProcess;
  for (HWND window : windows) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    // A process joins order at its first window, which is its frontmost; its later windows only
    // join its list.
    if (byProcess.find(owner) == byProcess.end()) order.push_back(owner);
    byProcess[owner].push_back(window);
  }
  const std::map<DWORD, std::string> names = ProgramNames();
  std::ostringstream out;
  out << "the top-level windows, front to back, by process:";
  for (DWORD owner : order) {
    const auto name = names.find(owner);
    // A process missing from the snapshot, one that ended between the two reads, is shown as
    // "(ended)".
    out << "\n  " << (name == names.end() ? std::string("(ended)") : name->second) << " (process " << owner << "):";
    // Hidden windows are many (list boxes of combo boxes, IME windows) and
    // say little; a hidden dialog may be one that has not come up yet.
    int hidden = 0;
    for (HWND window : byProcess[owner]) {
      // #32770 is the dialog class, so dialogs are listed even while hidden; other hidden windows
      // are only counted.
      if (::IsWindowVisible(window) || ClassOf(window) == L"#32770")
        out << "\n    " << DescribeWindow(window, foreground);
      else
        ++hidden;
    }
    if (hidden > 0) out << "\n    and " << hidden << " hidden windows of other classes";
  }
  if (order.empty()) out << " none";
  return out.str();
}

ScreenCapture CaptureScreen(const RECT& rect) {
  ScreenCapture out;
  out.width = rect.right - rect.left;
  out.height = rect.bottom - rect.top;
  if (out.width <= 0 || out.height <= 0) return ScreenCapture{};
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = out.width;
  // A negative height makes the section top-down, so row 0 of the bits is the rectangle's top row.
  info.bmiHeader.biHeight = -out.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section && bits) {
    HGDIOBJ old = ::SelectObject(memory, section);
    ::BitBlt(memory, 0, 0, out.width, out.height, screen, rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    // 32-bit pixels lie in memory as blue, green, red and a spare byte. Read as little-endian
    // 32-bit values, red sits in bits 16 to 23 and blue in bits 0 to 7. A 4x3 rectangle gives 12
    // values, with pixel (x, y) at y * 4 + x.
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    out.rgb.assign(pixels, pixels + static_cast<std::size_t>(out.width) * out.height);
    // The top byte is no part of the colour.
    for (std::uint32_t& value : out.rgb) value &= 0x00FFFFFFu;
    ::SelectObject(memory, old);
  } else {
    out = ScreenCapture{};
  }
  // The old bitmap is put back before the section is deleted. Both device contexts are released on
  // every path, a failed creation included.
  if (section) ::DeleteObject(section);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return out;
}

}  // namespace gui_automation
