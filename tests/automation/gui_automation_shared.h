#pragma once
// What the automation helpers of Pixora's and the installer's GUI tests
// share: waiting for a condition, the folder of the test program, the
// visible windows of a process and the pixels the screen shows. Character
// set free where it can be; the folder comes in the installer's narrow and
// Pixora's wide characters.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gui_automation {

// Polls `condition` until it holds or `timeoutMs` passes; the last answer.
// A wait ends as soon as its condition holds, so the long default costs a
// passing test nothing; it keeps a test from failing on a loaded machine,
// where a window or a file can take many seconds. Checks that something
// does NOT happen pass a short timeout of their own.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);

// The folder of the running test program, without a trailing backslash;
// the fixtures the build puts beside it are found there.
std::string TestProgramFolder();
std::wstring TestProgramFolderW();

// CreateProcess with a default STARTUPINFO, for the program under test or a
// helper of the test. Under Wine on a loaded machine a start now and then
// fails with nothing wrong with the program; such a start is tried again a
// few times. Every failed try is written to standard error with its error
// code, so that a start that never works fails the test and says why. An
// empty `folder` keeps this program's current folder. False when no try
// started it; GetLastError then holds the last try's error.
bool StartProcess(const std::string& program, const std::string& commandLine, const std::string& folder,
                  PROCESS_INFORMATION& process);
bool StartProcess(const std::wstring& program, const std::wstring& commandLine, const std::wstring& folder,
                  PROCESS_INFORMATION& process);

// The visible top-level windows of a process, front to back.
std::vector<HWND> VisibleTopLevelWindows(DWORD processId);

// Every top-level window there is, front to back, grouped by the program
// that owns it, each with its class, caption (UTF-8), place and size, and
// whether it is hidden, disabled, the foreground window or not answering
// its messages. Written for the message of a wait that found nothing: it
// shows what was there instead (a dialog of another process, one with
// another caption, one not shown yet, a program that is busy).
std::string DescribeWindows();
// A wide text in UTF-8, as a test's messages are written.
std::string Utf8(const std::wstring& text);

// A rectangle of the screen as 0x00RRGGBB values, rows top-down.
struct ScreenCapture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
};
// Empty for an empty rectangle, or when the screen cannot be read.
ScreenCapture CaptureScreen(const RECT& rect);

}  // namespace gui_automation
