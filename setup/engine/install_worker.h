#pragma once
// InstallWorker: the installation itself, on its own thread. It walks the
// record sections of the script in their fixed order, hands every row to
// its section's handler, drives the progress page's two bars and status
// line, and ends by posting one WM_COMMAND to the page: InstallDone after a
// complete installation, InstallAborted after a confirmed Cancel and
// InstallFailed when the installation could not be completed.
//
// Every change is journaled as it is made; a cancelled or failed run is
// taken back, newest change first, so that the machine is as it was, and
// writes no setup.log. Only a complete run keeps its changes: it writes
// error.log (when a row could not be carried out) and then setup.log, each
// whole to a new file that then replaces the old one in one step.
//
// In a dry run (Imitation) every row is counted, paced and shown, but no
// handler sees it: nothing is extracted, written or registered, and the
// after-install program is not started.

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/progress_commands.h"
#include "engine/file_replacer.h"
#include "engine/progress_controls.h"
#include "engine/record_handler.h"
#include "engine/uninstall_log.h"
#include "support/thread.h"

class ErrorLog;
class SetupConfigCore;

struct InstallWorkerOptions {
  // The pause after every row, so that even a short script shows its
  // progress. Only the benchmark turns it off.
  DWORD paceMilliseconds = 50;
  // Answers the file-in-use question; none counts as Cancel.
  FileInUsePrompt* inUsePrompt = nullptr;
  // The archive; empty: setup.zip beside setup.exe (SetupConfigCore's
  // ArchivePath), never one in the current folder.
  std::string archivePath;
  // The program that self-registers files, named in full; empty: the
  // system folder's regsvr32.exe. Only tests name a stand-in.
  std::string regsvr32Path;
  // The system family and Windows folder of restart replacement; nothing:
  // the running system's.
  std::optional<SystemFamily> family;
  std::string windowsFolder;
  // Takes the run's uninstall log into the keeping of whoever must write it
  // when the installer ends (after an abort or an error); returns where it
  // now lives. None: the worker keeps it.
  std::function<UninstallLog&(UninstallLog)> keepUninstallLog;
  // Shows the one message of a failed run (text, caption) before the page
  // hears of the end; none: nothing is shown.
  std::function<void(const ScreenText& text, const ScreenText& caption)> reportFailure;
  // Told of every row as it is carried out with its result, of the rows
  // that could not be carried out, of the taking back and of the logs
  // written; none: the run is not logged. A row's line carries its step's
  // language text beside the row's own (system code page) item.
  std::function<void(const ScreenText&)> logLine;
};

class InstallWorker : public thread::Thread {
public:
  InstallWorker(HWND page, SetupConfigCore& config, HWND overallBar, HWND stepBar, HWND statusText,
                InstallWorkerOptions options = {});
  ~InstallWorker() override;

  // After the thread has ended: what ended the sequence early, if anything.
  std::exception_ptr EscapedError() const { return escapedError_; }
  // The run's uninstall log, once the run has made it.
  const UninstallLog* RunUninstallLog() const { return uninstallLog_; }
  // After a failed run: what the user was told.
  std::string FailureMessage() const { return failureMessage_.Bytes(); }
  // After a failed or cancelled run: what could not be put back.
  const std::vector<std::string>& NotTakenBack() const { return notTakenBack_; }
  // After the thread has ended: the command it posted to the page
  // (command::InstallDone, InstallAborted or InstallFailed).
  int EndCommand() const { return endCommand_; }

protected:
  void Run() override;

private:
  struct RunState;
  enum class Outcome { Done, Aborted, Failed };

  Outcome RunSequence(RunState& state);
  void WriteLogs(RunState& state);
  // The registration's values beyond its name, from the script, the chosen
  // folder, the files this run installed and today's date.
  UninstallRegistrationDetails RegistrationDetails(const UninstallLog& log) const;
  void RecordLogDigests(RunState& state, const std::string& setupLog, const std::string& earlierValues);
  void TakeBack(RunState& state);
  ScreenText DescribeFailure(std::exception_ptr failure) const;
  // Runs the rows of one section through `handler`; false when the run is
  // to stop (AbortRequested).
  bool ProcessSection(RecordHandler& handler, const char* section);
  void Pace() const;
  void Log(const std::string& line) const { Log(ScreenText(line)); }
  void Log(const ScreenText& line) const;
  UninstallLog& MakeUninstallLog();
  void KeepEarlierRecord(UninstallLog& log);

  HWND page_;
  SetupConfigCore& config_;
  ProgressControls controls_;
  InstallWorkerOptions options_;
  bool dryRun_ = false;
  UninstallLog* uninstallLog_ = nullptr;
  std::optional<UninstallLog> ownUninstallLog_;
  std::exception_ptr escapedError_;
  ScreenText failureMessage_;
  std::vector<std::string> notTakenBack_;
  int endCommand_ = 0;
  // The rows not carried out so far, for the log.
  const ErrorLog* errors_ = nullptr;
};

// Writes `text` whole to a new file beside `path`, flushes it to the disk
// and only then moves it over `path` in one step, so that `path` holds
// either its old or its new text, never a part. False with the system's
// error code when it cannot; the new file is gone then.
bool ReplaceFileWhole(const std::string& path, const std::string& text, unsigned long& error);

// ReplaceFileWhole; throws FileException DiskFull naming the path when it
// cannot.
void WriteTextFile(const std::string& path, const std::string& text);
