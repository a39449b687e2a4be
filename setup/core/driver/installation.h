#pragma once
// Installation: what the progress page runs. Its worker starter goes to the
// page through the page runner; each start makes an InstallWorker that asks
// its file-in-use and file error questions through the wizard's prompts and
// shows the one message of a failed run. It keeps the run's uninstall log
// beyond the worker (a run taken back leaves none), and it waits for a
// worker still running before anything it works on goes away.

#include <windows.h>

#include <memory>
#include <optional>

#include "engine/install_worker.h"
#include "engine/uninstall_log.h"
#include "ui/wizard_pages_install.h"

class SetupConfigCore;

class Installation {
public:
  Installation() = default;
  // Ends the run as End does, but a failure to write the log is swallowed.
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // Waits for the worker, if one runs, and writes the uninstall log unless
  // the worker has written it. Throws when the log cannot be written.
  void End();

  // The progress page's worker starter; valid while this object lives.
  InstallWorkerStarter WorkerStarter();

private:
  bool Start(HWND dialog, SetupConfigCore& config, HWND totalBar, HWND itemBar, HWND statusText);
  void JoinWorker();

  SetupConfigCore* config_ = nullptr;
  std::unique_ptr<FileInUsePrompt> prompt_;
  std::optional<UninstallLog> uninstallLog_;
  std::unique_ptr<InstallWorker> worker_;
};
