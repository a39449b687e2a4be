#pragma once
// Installation: what the progress page runs. It registers itself as the
// page's worker starter for as long as it lives; each start makes an
// InstallWorker that asks its file-in-use questions through the wizard's
// prompt. It keeps the run's uninstall log beyond the worker, so that a run
// ended early (Exit Setup, Abort in the prompt) still leaves its setup.log
// when the installer ends, and it waits for a worker still running before
// anything it works on goes away.

#include <windows.h>

#include <memory>
#include <optional>

#include "engine/install_worker.h"
#include "engine/uninstall_log.h"

class SetupConfigCore;

class Installation {
public:
  Installation();
  // Ends the run as End does, but a failure to write the log is swallowed.
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // Waits for the worker, if one runs, and writes the uninstall log unless
  // the worker has written it. Throws when the log cannot be written.
  void End();

private:
  static bool StartWorker(HWND dialog, SetupConfigCore& config, HWND totalBar, HWND itemBar, HWND statusText);
  bool Start(HWND dialog, SetupConfigCore& config, HWND totalBar, HWND itemBar, HWND statusText);
  void JoinWorker();

  SetupConfigCore* config_ = nullptr;
  std::unique_ptr<FileInUsePrompt> prompt_;
  std::optional<UninstallLog> uninstallLog_;
  std::unique_ptr<InstallWorker> worker_;
};
