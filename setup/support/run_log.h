#pragma once
// RunLog: the log of an unattended (or logged) run, written as it happens
// in UTF-8 to a file or to standard output. Lines written before the log
// has somewhere to go are kept and written when it opens, so the command
// line heads the log even when the log's name depends on the product. Both
// the program's thread and the installation's write to it.

#include <windows.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen_text.h"
#include "support/win_handles.h"

class RunLog {
public:
  RunLog() = default;
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // One line, stamped with the local time; a narrow text is in the system's
  // code page, a ScreenText's parts in their own.
  void Line(std::string_view text);
  void Line(const ScreenText& text);

  // Creates or replaces `path`. False when it cannot be made.
  bool OpenFile(const std::string& path);
  // A new file in the user's temporary folder named for the product and
  // program (see DefaultRunLogName); a name already taken is not reused.
  bool OpenInTemporaryFolder(std::string_view program, std::string_view product);
  // Standard output: the handle the program was given, or else the console
  // of the program that started it, attached only now that it is asked for.
  bool OpenStandardOutput();

  bool IsOpen() const { return out_.IsValid() || standardOutput_ != nullptr; }
  // The file's path; empty for standard output or before the log is open.
  const std::string& Path() const { return path_; }

private:
  void WritePending();
  void Write(const ScreenText& line);

  std::mutex mutex_;
  std::vector<ScreenText> pending_;
  UniqueHandle out_;
  // Not owned: the standard output handle.
  HANDLE standardOutput_ = nullptr;
  bool console_ = false;
  std::string path_;
};
