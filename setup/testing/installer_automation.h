#pragma once
// Drives the real setup.exe from outside, as a user sees it: makes a package
// folder (Setup.ini, a language file, setup.zip and a copy of setup.exe),
// starts setup.exe there, finds its windows, reads message boxes and
// presses their buttons, reads what the screen shows, and waits for the
// process to end. Narrow API throughout, like the installer itself.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui_automation_shared.h"
#include "scratch_folder.h"

namespace setup_gui {

// Waiting and the test program's folder are the installer tests' shared
// ones (scratch_folder.h), which Pixora's automation shares too.
using ::TestProgramFolder;
using ::WaitUntil;
bool FileExists(const std::string& path);
// Whether a process of the program file name `exeName` (e.g.
// "uninstall.exe", compared without regard to case) is running.
bool ProgramRunning(const std::string& exeName);

// Pixels as COLORREF values (red in the lowest byte), rows top-down.
struct ScreenPixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> values;
  COLORREF At(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};
ScreenPixels ReadScreen(const RECT& rect);
// Saves pixels as a 24-bit BMP, for a person to look at.
void SaveBmp(const ScreenPixels& pixels, const std::string& path);

// A package folder under the temporary folder, removed at the end. Text
// files are written with CR LF line ends from "\n" in the text.
class TestPackage {
public:
  TestPackage();
  ~TestPackage();
  TestPackage(const TestPackage&) = delete;
  TestPackage& operator=(const TestPackage&) = delete;

  const std::string& Folder() const { return folder_; }
  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }
  void WriteText(const std::string& name, const std::string& text) const;
  void WriteBytes(const std::string& name, const std::string& bytes) const;
  void Remove(const std::string& name) const;
  // Copies a file from the test program's folder (a relative path) into
  // the package, under the name `as` or its own.
  void CopyFromTestFolder(const std::string& name, const std::string& as = std::string()) const;

private:
  std::string folder_;
};

// One run of setup.exe in a package folder (also its current folder).
// Ended by its process id when the test leaves it running.
class SetupRun {
public:
  SetupRun(const TestPackage& package, const std::string& arguments = std::string());
  // setup.exe of any package folder, such as the product's distribution
  // folder (also its current folder).
  SetupRun(const std::string& folder, const std::string& arguments);
  ~SetupRun();
  SetupRun(const SetupRun&) = delete;
  SetupRun& operator=(const SetupRun&) = delete;

  DWORD ProcessId() const { return process_.dwProcessId; }
  bool IsRunning() const;
  // The exit code once the process ended within the timeout; otherwise
  // the process is ended and the test fails on the value 0x7FFFFFFF.
  int WaitForExit(int timeoutMs = 60000);

  // The visible top-level windows of this run, of a class (null: any).
  std::vector<HWND> Windows(const char* className = nullptr) const;
  // The first visible window of the class within the timeout, or null.
  HWND WaitForWindow(const char* className, int timeoutMs = 30000) const;
  // A visible dialog of this run that has a control `controlId` and whose
  // caption is not `notCaption` (the page it replaces), or null.
  HWND FindDialog(int controlId, const std::string& notCaption = std::string()) const;
  HWND WaitForDialog(int controlId, int timeoutMs = 30000) const;

private:
  PROCESS_INFORMATION process_{};
};

// A message box's text (its static control 0xFFFF) and caption.
std::string MessageBoxText(HWND box);
std::string WindowText(HWND window);
// Presses a dialog button as a click does.
void PressButton(HWND dialog, int id);
// The text of a dialog's control.
std::string ControlText(HWND dialog, int id);
bool IsChecked(HWND dialog, int id);
// The same texts as UTF-16, as the window holds them, whatever the system's
// code page.
std::wstring WideWindowText(HWND window);
std::wstring WideControlText(HWND dialog, int id);
std::wstring WideMessageBoxText(HWND box);
// Bytes of a code page (a language file's text) as UTF-16.
std::wstring FromCodePage(const std::string& bytes, UINT codePage);
// Whether the control exists, is visible and enabled.
bool IsShownAndEnabled(HWND dialog, int id);
// Types `text` into an edit control (its whole text).
void TypeInto(HWND dialog, int id, const std::string& text);
// Sends a key to a window as a key press does (down and up).
void PressKey(HWND window, UINT key);
// The client area of a window in screen coordinates.
RECT ClientAreaOnScreen(HWND window);

// Sets an environment variable of this process (and so of the programs it
// starts) for a scope; an earlier value comes back at its end.
class ScopedEnvironment {
public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    char earlier[4096];
    const DWORD length = ::GetEnvironmentVariableA(name, earlier, sizeof earlier);
    hadEarlier_ = length > 0 && length < sizeof earlier;
    if (hadEarlier_) earlier_.assign(earlier, length);
    ::SetEnvironmentVariableA(name, value.c_str());
  }
  ~ScopedEnvironment() { ::SetEnvironmentVariableA(name_, hadEarlier_ ? earlier_.c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  const char* name_;
  std::string earlier_;
  bool hadEarlier_ = false;
};

}  // namespace setup_gui
