#pragma once
// What the Windows tests of the installation engine share, and with them
// the driver's tests of a whole installation: the fixtures built next to
// the test program, a configuration loaded from a script text, a stand-in
// progress page, a process that holds a file open, and the system's list
// of renames at the next restart.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/config/setup_config_core.h"
#include "fake_environment.h"
#include "scratch_folder.h"

// The folder of the test program, where its fixtures are built.
std::string TestArchivePath();
std::string TestFixture(const std::string& name);

// The key under which installed products are registered for removal.
inline constexpr char kUninstallKeys[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// `stem` made unique to this run (process id and time), for keys and
// extensions that an earlier run in the same prefix must not have left.
std::string UniqueName(const char* stem);
// Script lines as a Setup.ini text, each line ended with CR LF.
std::string ScriptText(const std::vector<std::string>& lines);
// A REG_SZ value, "<no key>" or "<no value>".
std::string RegistryText(HKEY root, const std::string& subkey, const char* name);

// A configuration loaded from the given Setup.ini text, AppDir set to `appDir`;
// `language`, when given, is the text of English.dat.
class ScriptConfig : public SetupConfigCore {
public:
  ScriptConfig(const std::string& script, const std::string& appDir, const std::string& language = std::string());

private:
  FakeSystem system_;
};

// A top-level window standing in for the progress page: two progress bars
// and a status line, the texts the status line was given, and the
// completion command it received.
class ProgressHost {
public:
  ProgressHost();
  ~ProgressHost();
  ProgressHost(const ProgressHost&) = delete;
  ProgressHost& operator=(const ProgressHost&) = delete;

  HWND Page() const { return page_; }
  HWND OverallBar() const { return overall_; }
  HWND StepBar() const { return step_; }
  HWND Status() const { return status_; }

  // Pumps messages until the page got one of the worker's end commands, or the time
  // is up; calls `onIdle` between messages. Returns the command, 0 on time-out.
  template <typename OnIdle>
  int PumpUntilDone(DWORD timeoutMs, OnIdle onIdle);
  int PumpUntilDone(DWORD timeoutMs) {
    return PumpUntilDone(timeoutMs, [] {});
  }

  int BarPosition(HWND bar) const;
  const std::vector<std::string>& StatusTexts() const { return statusTexts_; }
  // What the step bar was told, in order: "range N", "step N" and "stepit".
  const std::vector<std::string>& StepBarLog() const { return stepBarLog_; }
  bool PageVisible() const { return ::IsWindowVisible(page_) != FALSE; }

private:
  static LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK StatusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK StepBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool PumpOnce(DWORD waitMs);

  HWND page_ = nullptr;
  HWND overall_ = nullptr;
  HWND step_ = nullptr;
  HWND status_ = nullptr;
  WNDPROC staticProc_ = nullptr;
  WNDPROC stepBarProc_ = nullptr;
  std::vector<std::string> stepBarLog_;
  WPARAM done_ = 0;
  std::vector<std::string> statusTexts_;
};

template <typename OnIdle>
int ProgressHost::PumpUntilDone(DWORD timeoutMs, OnIdle onIdle) {
  done_ = 0;
  const DWORD start = ::GetTickCount();
  while (done_ == 0 && ::GetTickCount() - start < timeoutMs) {
    PumpOnce(10);
    onIdle();
  }
  return static_cast<int>(done_);
}

// Another process that opens a file without sharing and keeps it open
// until Release.
class HeldFile {
public:
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool Holding() const { return holding_; }
  // Why it never held the file; empty when it did.
  const std::string& Failure() const { return failure_; }
  void Release();

private:
  std::string failure_;
  HANDLE ready_ = nullptr;
  HANDLE release_ = nullptr;
  HANDLE process_ = nullptr;
  bool holding_ = false;
};

// The value PendingFileRenameOperations as its strings.
std::vector<std::string> PendingRenames();
// True when some pending rename names a path containing `text` (ignoring case).
bool PendingRenameMentions(const std::string& text);
// Takes every pair that mentions `text` out of the list again.
void RemovePendingRenamesMentioning(const std::string& text);

// File helpers.
std::uint64_t LastWriteTime(const std::string& path);
void SetLastWriteTime(const std::string& path, std::uint64_t time);
// The local time a DOS date and time stand for, as a FILETIME value in UTC.
std::uint64_t UtcOfLocal(int year, int month, int day, int hour, int minute, int second);
std::vector<std::string> FilesIn(const std::string& folder);
