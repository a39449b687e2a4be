#pragma once
// FileReplacer: puts an extracted copy over an installed file. When the
// installed file is in use it asks the user (if the row wants that) and
// otherwise arranges the replacement for the next restart, the NT way
// (MoveFileExA with delay until reboot) or the 9x way (WinInit.Ini).

#include <cstdint>
#include <string>

class InstallRollback;
class SetupConfigCore;

enum class InUseAnswer { Retry, Cancel, Abort };

// Asks what to do about a target that is in use. The installer answers
// through its file-in-use prompt, shown on the installation thread; tests
// answer from a script.
class FileInUsePrompt {
public:
  virtual ~FileInUsePrompt() = default;
  virtual InUseAnswer Ask(const std::string& targetPath) = 0;
  // Asks what to do about a file that could not be extracted, written or
  // its folder made; `reason` says why in the system's words. Retry tries
  // again; any other answer stops the installation.
  virtual InUseAnswer AskAfterFailure(const std::string& path, const std::string& reason) {
    (void)path;
    (void)reason;
    return InUseAnswer::Abort;
  }
};

enum class SystemFamily { NT, Win9x, Other };
SystemFamily CurrentSystemFamily();

class FileReplacer {
public:
  // `config` gets InUseFilePathname before each question. A null prompt
  // counts as Cancel. `windowsFolder` is where the 9x family keeps
  // WinInit.Ini. With a rollback, whatever a restart replacement changes
  // (the moved-aside file, the list of renames, WinInit.Ini) is journaled.
  FileReplacer(SetupConfigCore& config, FileInUsePrompt* prompt, SystemFamily family, std::string windowsFolder,
               InstallRollback* rollback = nullptr);

  // Copies `temporary` over `target`. True when the target now holds the
  // copy. False when it did not: the replacement is then scheduled for the
  // next restart (and `temporary` must stay). Abort in the prompt throws
  // InstallFailure.
  bool CopyReplace(const std::string& temporary, const std::string& target, bool askWhenInUse);

  // After `path` could not be written for `error`: returns when the user
  // chose Retry, throws InstallFailure FileNotWritten otherwise (also
  // without a prompt).
  void RetryOrFail(const std::string& path, std::uint32_t error);

  bool RestartNeeded() const { return restartNeeded_; }
  // The last failed CopyReplace left the replacement to the restart, which
  // still needs its temporary file.
  bool LastCopyScheduled() const { return lastCopyScheduled_; }

private:
  SetupConfigCore& config_;
  FileInUsePrompt* prompt_;
  SystemFamily family_;
  std::string windowsFolder_;
  InstallRollback* rollback_;
  bool restartNeeded_ = false;
  bool lastCopyScheduled_ = false;
};

// The old file is moved aside to the first free target001..target998 and
// the new one copied in; the moved-aside file goes at the next restart.
// When that cannot be done, the move of `temporary` onto `target` is
// scheduled for the restart instead. Failures are not reported. True when
// `temporary` is still needed for the restart (false: it was used up and
// deleted).
bool ReplaceOnRestartNT(const std::string& temporary, const std::string& target, InstallRollback* rollback = nullptr);

// Adds "<target>=<temporary>" to the [Rename] section of WinInit.Ini in
// `windowsFolder`. The file is opened without sharing; when it cannot be,
// nothing happens.
void ReplaceOnRestart9x(const std::string& temporary, const std::string& target, const std::string& windowsFolder,
                        InstallRollback* rollback = nullptr);
