/*
 * Runs setup.exe from a test process and watches it from outside. TestPackage makes a fresh folder
 * under the temporary folder, copies setup.exe and other files into it, and deletes the whole tree
 * when destroyed. SetupRun starts setup.exe with that folder as its current folder, and ends it if
 * it is still running when destroyed. The free functions find the run's visible windows, read
 * control texts, and press buttons and keys through window messages. Screen reads turn the
 * capture's packed colours into COLORREF values, which SaveBmp writes out as a top-down bitmap.
 */
#include "installer_automation.h"

#include <tlhelp32.h>

#include <fstream>
#include <stdexcept>

namespace setup_gui {

namespace {

// Returned by WaitForExit when the process did not end within the timeout and had to be ended.
constexpr int kNotEnded = 0x7FFFFFFF;

// Deletes files and subfolders depth-first, then the folder itself; failed deletes are ignored, so
// a leftover only keeps the folder from going.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry{};
  HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        ::DeleteFileA(path.c_str());
    } while (::FindNextFileA(find, &entry));
    ::FindClose(find);
  }
  ::RemoveDirectoryA(folder.c_str());
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Stops at the first case-insensitive match; a snapshot that cannot be taken counts as not
// running.
bool ProgramRunning(const std::string& exeName) {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  bool running = false;
  for (BOOL more = ::Process32First(snapshot, &entry); more && !running; more = ::Process32Next(snapshot, &entry))
    running = ::lstrcmpiA(entry.szExeFile, exeName.c_str()) == 0;
  ::CloseHandle(snapshot);
  return running;
}

ScreenPixels ReadScreen(const RECT& rect) {
  const gui_automation::ScreenCapture capture = gui_automation::CaptureScreen(rect);
  ScreenPixels out;
  out.width = capture.width;
  out.height = capture.height;
  out.values.reserve(capture.rgb.size());
  // The capture packs red high and blue low, while RGB puts red low, so 0x112233 becomes COLORREF
  // 0x332211.
  for (std::uint32_t rgb : capture.rgb) out.values.push_back(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  return out;
}

void SaveBmp(const ScreenPixels& pixels, const std::string& path) {
  // Rows are padded to a multiple of four bytes: a width of 5 gives 15 pixel bytes and a stride of
  // 16.
  const int stride = (pixels.width * 3 + 3) & ~3;
  const std::uint32_t imageSize = static_cast<std::uint32_t>(stride) * pixels.height;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + imageSize;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = pixels.width;
  // A negative height stores the rows top-down, the order ScreenPixels keeps, so row y starts at y
  // times stride.
  header.biHeight = -pixels.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = imageSize;
  // Zero-filled, so each row's padding bytes stay zero; pixels go in as blue, green, red.
  std::string rows(imageSize, '\0');
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) {
      const COLORREF c = pixels.At(x, y);
      const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
      rows[at] = static_cast<char>(GetBValue(c));
      rows[at + 1] = static_cast<char>(GetGValue(c));
      rows[at + 2] = static_cast<char>(GetRValue(c));
    }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
}

// Tries names made of the process id and a counter until CreateDirectoryA makes a new folder; a
// name already taken moves on to the next number, and any other failure throws.
TestPackage::TestPackage() {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  static int counter = 0;
  for (;;) {
    folder_ =
        std::string(temp) + "setup-gui-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++counter);
    if (::CreateDirectoryA(folder_.c_str(), nullptr)) break;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot make " + folder_);
  }
  CopyFromTestFolder("setup.exe");
}

TestPackage::~TestPackage() { RemoveTree(folder_); }

void TestPackage::WriteText(const std::string& name, const std::string& text) const {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  WriteBytes(name, bytes);
}

void TestPackage::WriteBytes(const std::string& name, const std::string& bytes) const {
  std::ofstream out(Path(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + Path(name));
}

void TestPackage::Remove(const std::string& name) const { ::DeleteFileA(Path(name).c_str()); }

// An empty `as` keeps the file's own name; `as` may include a subfolder that already exists, and a
// file already there is overwritten.
void TestPackage::CopyFromTestFolder(const std::string& name, const std::string& as) const {
  const std::string from = TestProgramFolder() + "\\" + name;
  if (!::CopyFileA(from.c_str(), Path(as.empty() ? name : as).c_str(), FALSE))
    throw std::runtime_error("cannot copy " + from);
}

SetupRun::SetupRun(const TestPackage& package, const std::string& arguments) : SetupRun(package.Folder(), arguments) {}

// The program path is quoted, so it stays one argument even when the temporary folder has spaces.
SetupRun::SetupRun(const std::string& folder, const std::string& arguments) {
  const std::string program = folder + "\\setup.exe";
  std::string commandLine = "\"" + program + "\"";
  if (!arguments.empty()) commandLine += " " + arguments;
  if (!gui_automation::StartProcess(program, commandLine, folder, process_))
    throw std::runtime_error("cannot start " + program + ", error " + std::to_string(::GetLastError()));
}

SetupRun::~SetupRun() {
  if (IsRunning()) {
    ::TerminateProcess(process_.hProcess, 99);
    ::WaitForSingleObject(process_.hProcess, 5000);
  }
  ::CloseHandle(process_.hThread);
  ::CloseHandle(process_.hProcess);
}

// A zero wait only polls; an ended process and a failed wait both count as not running.
bool SetupRun::IsRunning() const { return ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

// A timeout or a failed wait ends the process and returns kNotEnded.
int SetupRun::WaitForExit(int timeoutMs) {
  if (::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) {
    ::TerminateProcess(process_.hProcess, 99);
    ::WaitForSingleObject(process_.hProcess, 5000);
    return kNotEnded;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process_.hProcess, &code);
  return static_cast<int>(code);
}

std::vector<HWND> SetupRun::Windows(const char* className) const {
  std::vector<HWND> found;
  for (HWND window : gui_automation::VisibleTopLevelWindows(process_.dwProcessId)) {
    char name[128] = {};
    ::GetClassNameA(window, name, sizeof name);
    if (!className || std::string(name) == className) found.push_back(window);
  }
  return found;
}

HWND SetupRun::WaitForWindow(const char* className, int timeoutMs) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        const std::vector<HWND> windows = Windows(className);
        found = windows.empty() ? nullptr : windows.front();
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

// "#32770" is the system dialog class, which message boxes and dialog pages share; an empty
// notCaption accepts any caption.
HWND SetupRun::FindDialog(int controlId, const std::string& notCaption) const {
  for (HWND dialog : Windows("#32770"))
    if (::GetDlgItem(dialog, controlId) && (notCaption.empty() || WindowText(dialog) != notCaption)) return dialog;
  return nullptr;
}

HWND SetupRun::WaitForDialog(int controlId, int timeoutMs) const {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindDialog(controlId)) != nullptr; }, timeoutMs);
  return found;
}

// A program on a busy machine may take seconds to answer a window message.
// The wait is long, so that a text reads as empty only when its program does
// not answer at all; ending early for a program merely deemed hung read a
// message box's text as empty while the box was on the screen.
constexpr UINT kTextAnswerWaitMs = 30000;

// If the window does not answer within the wait, or the send fails, the zero-filled buffer is
// returned and reads as empty; longer texts are cut to 1023 characters.
std::string WindowText(HWND window) {
  char text[1024] = {};
  ::SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                        kTextAnswerWaitMs, nullptr);
  return text;
}

std::string MessageBoxText(HWND box) {
  const HWND text = ::GetDlgItem(box, 0xFFFF);
  return text ? WindowText(text) : std::string();
}

// Posted, not sent, so the test goes on at once even when the click opens a modal box.
void PressButton(HWND dialog, int id) {
  const HWND button = ::GetDlgItem(dialog, id);
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

std::string ControlText(HWND dialog, int id) {
  const HWND control = ::GetDlgItem(dialog, id);
  return control ? WindowText(control) : std::string();
}

// The buffer size is passed in characters, 1024, not in bytes.
std::wstring WideWindowText(HWND window) {
  wchar_t text[1024] = {};
  ::SendMessageTimeoutW(window, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text),
                        SMTO_NORMAL, kTextAnswerWaitMs, nullptr);
  return text;
}

std::wstring WideControlText(HWND dialog, int id) {
  const HWND control = ::GetDlgItem(dialog, id);
  return control ? WideWindowText(control) : std::wstring();
}

std::wstring WideMessageBoxText(HWND box) { return WideControlText(box, 0xFFFF); }

// The measuring call fails on bytes that are invalid in the code page, so such input gives an
// empty string, as empty input does; the second call converts into the sized string.
std::wstring FromCodePage(const std::string& bytes, UINT codePage) {
  const int length =
      ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
  return wide;
}

bool IsChecked(HWND dialog, int id) {
  return ::SendMessageA(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool IsShownAndEnabled(HWND dialog, int id) {
  const HWND control = ::GetDlgItem(dialog, id);
  return control && ::IsWindowVisible(control) && ::IsWindowEnabled(control);
}

void TypeInto(HWND dialog, int id, const std::string& text) {
  ::SendMessageA(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The key-down carries a repeat count of 1; the key-up also sets the previous-state and transition
// bits of a release.
void PressKey(HWND window, UINT key) {
  // To the control with the focus, as the keyboard would deliver it; the
  // dialog manager of the modal loop turns Esc and Enter into commands.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  HWND target = window;
  // The focus is used only when it is the window itself or one of its children; otherwise the
  // window gets the keys.
  if (::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus &&
      (info.hwndFocus == window || ::IsChild(window, info.hwndFocus)))
    target = info.hwndFocus;
  ::PostMessageA(target, WM_KEYDOWN, key, 1);
  ::PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

// Adds the client size to the client's origin on screen: an 800 by 600 client at screen point
// 10,30 gives {10, 30, 810, 630}.
RECT ClientAreaOnScreen(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

}  // namespace setup_gui
