#pragma once
// Installation: what the progress page runs. Its worker starter goes to the
// page through the page runner; each start makes an InstallWorker that asks
// its file-in-use and file error questions through the wizard's prompts and
// shows the one message of a failed run. It keeps the run's uninstall log
// beyond the worker (a run taken back leaves none), and it waits for a
// worker still running before anything it works on goes away.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/install_worker.h"
#include "engine/uninstall_log.h"
#include "support/files_in_use_rules.h"
#include "ui/wizard_pages_install.h"

class SetupConfigCore;

// The script's application files that are there already and held by a
// running program, asked about before the installation changes anything:
// `ask` gets the whole question (the files named) and answers Retry,
// Ignore (they are replaced at the next restart, without asking again) or
// Cancel. Nothing is asked in a dry run or when nothing is held. A run
// without windows passes an `ask` with its fixed answer.
InUseSettlement SettleApplicationFilesInUse(const SetupConfigCore& config,
                                            const std::function<InUseChoice(const ScreenText& question)>& ask);

class Installation {
public:
  // A language text keeps its code page on its way into the log.
  using LogLine = std::function<void(const ScreenText&)>;

  // `log`, when given, hears of every row and of how the run ended.
  explicit Installation(LogLine log = {}) : log_(std::move(log)) {}
  // Ends the run as End does, but a failure to write the log is swallowed.
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // Waits for the worker, if one runs, and writes the uninstall log unless
  // the worker has written it. Throws when the log cannot be written.
  void End();

  // The progress page's worker starter; valid while this object lives.
  InstallWorkerStarter WorkerStarter();

  // The whole installation without a page or a window, answering through
  // `prompt`; a failure is only logged. Returns when the run has ended,
  // taken back or not, with the worker's end command (command::InstallDone,
  // InstallAborted or InstallFailed).
  int RunUnattended(SetupConfigCore& config, FileInUsePrompt& prompt);

private:
  bool Start(HWND dialog, SetupConfigCore& config, HWND totalBar, HWND itemBar, HWND statusText);
  void JoinWorker();
  void KeepUninstallLogHere(InstallWorkerOptions& options);

  LogLine log_;
  SetupConfigCore* config_ = nullptr;
  std::unique_ptr<FileInUsePrompt> prompt_;
  std::optional<UninstallLog> uninstallLog_;
  std::unique_ptr<InstallWorker> worker_;
};
