#pragma once
// InstallWorker: the installation itself, on its own thread. It walks the
// record sections of the script in their fixed order, hands every row to
// its section's handler, drives the progress page's two bars and status
// line, and ends by posting WM_COMMAND 1053 (done, also after an error) or
// 1054 (aborted) to the page.
//
// In a dry run (Imitation) every row is counted, paced and shown, but no
// handler sees it: nothing is extracted, written or registered.

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/config/progress_commands.h"
#include "engine/file_replacer.h"
#include "engine/progress_controls.h"
#include "engine/record_handler.h"
#include "engine/uninstall_log.h"
#include "support/thread.h"

class SetupConfigCore;


struct InstallWorkerOptions {
  // The pause after every row, so that even a short script shows its
  // progress. Only the benchmark turns it off.
  DWORD paceMilliseconds = 50;
  // Answers the file-in-use question; none counts as Cancel.
  FileInUsePrompt* inUsePrompt = nullptr;
  // By its bare name: setup.zip in the current folder.
  std::string archivePath = "setup.zip";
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

protected:
  void Run() override;

private:
  struct RunState;
  enum class Outcome { Done, Aborted };

  Outcome RunSequence(RunState& state);
  // Runs the rows of one section through `handler`; false when the run is
  // to stop (AbortRequested).
  bool ProcessSection(RecordHandler& handler, const char* section);
  void Pace() const;
  void EndAfterError(RunState& state);
  UninstallLog& MakeUninstallLog();

  HWND page_;
  SetupConfigCore& config_;
  ProgressControls controls_;
  InstallWorkerOptions options_;
  bool dryRun_ = false;
  UninstallLog* uninstallLog_ = nullptr;
  std::optional<UninstallLog> ownUninstallLog_;
  std::exception_ptr escapedError_;
};

// Creates `path` (replacing a file there) with `text`; throws FileException
// DiskFull naming the path when it cannot.
void WriteTextFile(const std::string& path, const std::string& text);
