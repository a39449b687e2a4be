/*
 * Every Line call stamps its text with the local time through RunLogLine. Under the mutex, the
 * line is either written at once or queued in pending_ until an Open call sets a destination and
 * flushes the queue. In Write, a file handle, once held, takes precedence over standard output.
 * Console handles get UTF-16 through WriteConsoleW; anything else gets UTF-8 through WriteFile.
 */
#include "support/run_log.h"

#include "support/run_log_rules.h"
#include "support/wide_text.h"

namespace {

LogTime Now() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return LogTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

bool IsUsable(HANDLE handle) {
  // FILE_TYPE_UNKNOWN marks a handle that names no file, pipe or console, so OpenStandardOutput
  // then tries the parent's console instead.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void RunLog::Line(std::string_view text) { Line(ScreenText(text)); }

void RunLog::Line(const ScreenText& text) {
  // The stamp is made before the lock is taken, so its time is when the line was asked for, not
  // when its turn to write came.
  const ScreenText line = RunLogLine(Now(), text);
  const std::lock_guard<std::mutex> lock(mutex_);
  if (IsOpen())
    Write(line);
  else
    pending_.push_back(line);
}

bool RunLog::OpenFile(const std::string& path) {
  // Others may read the log while the run goes on.
  UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  // Fails before taking the lock, so the current destination and the pending lines are left as
  // they were.
  if (!file.IsValid()) return false;
  const std::lock_guard<std::mutex> lock(mutex_);
  out_ = std::move(file);
  path_ = path;
  WritePending();
  return true;
}

bool RunLog::OpenInTemporaryFolder(std::string_view program, std::string_view product) {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathA(sizeof folder, folder);
  if (length == 0 || length > MAX_PATH) return false;
  std::string base(folder, length);
  if (base.back() != '\\') base += '\\';
  const LogTime time = Now();
  // Tries attempts 1 to 99. A name that is already taken (ERROR_FILE_EXISTS) moves on to the next
  // suffix; any other error gives up.
  for (int attempt = 1; attempt < 100; ++attempt) {
    const std::string path = base + DefaultRunLogName(program, product, time, attempt);
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    out_ = std::move(file);
    path_ = path;
    WritePending();
    return true;
  }
  return false;
}

bool RunLog::OpenStandardOutput() {
  HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (!IsUsable(handle)) {
    // A program of the Windows subsystem gets no console of its own; the
    // one it was started from is taken only now, when it is asked for.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (!IsUsable(handle)) return false;
  }
  DWORD mode = 0;
  const std::lock_guard<std::mutex> lock(mutex_);
  standardOutput_ = handle;
  // GetConsoleMode succeeds only on a console handle, so output redirected to a file or pipe is
  // written as UTF-8 bytes.
  console_ = ::GetConsoleMode(handle, &mode) != 0;
  WritePending();
  return true;
}

void RunLog::WritePending() {
  for (const ScreenText& line : pending_) Write(line);
  pending_.clear();
}

void RunLog::Write(const ScreenText& line) {
  // Called with the mutex held.
  const HANDLE handle = out_.IsValid() ? out_.Get() : standardOutput_;
  DWORD done = 0;
  if (console_) {
    // A console shows UTF-16 whatever its code page.
    const std::wstring wide = WideText(line);
    ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
    return;
  }
  const std::string utf8 = Utf8Text(line);
  ::WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &done, nullptr);
}
