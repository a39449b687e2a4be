#include "core/driver/installation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/config/language_text.h"
#include "core/config/progress_commands.h"
#include "core/config/setup_config_core.h"
#include "engine/file_rows.h"
#include "engine/overwrite_rules.h"
#include "engine/setup_log_file.h"
#include "support/files_in_use.h"
#include "support/wide_text.h"
#include "ui/dialog.h"
#include "ui/prompts.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"
#include "ui/wizard_pages_install.h"

namespace {

// The engine's file-in-use question answered by the wizard's prompt. It is
// shown on the installation thread without an owner, so the progress page
// stays responsive behind it.
class InUseDialogPrompt : public FileInUsePrompt {
public:
  InUseDialogPrompt(SetupConfigCore& config, std::vector<std::string> replacedAtRestart)
      : config_(config), replacedAtRestart_(std::move(replacedAtRestart)) {}

  InUseAnswer Ask(const std::string& targetPath) override {
    // The user has already chosen to have these replaced at the restart
    // before the installation began: not asked a second time.
    if (std::any_of(replacedAtRestart_.begin(), replacedAtRestart_.end(),
                    [&](const std::string& path) { return ::lstrcmpiA(path.c_str(), targetPath.c_str()) == 0; }))
      return InUseAnswer::Cancel;
    InUseDialogFactory factory(config_, targetPath);
    switch (RunDialog(factory, kDialogInUse, nullptr)) {
      case result::Retry: return InUseAnswer::Retry;
      case result::Abort: return InUseAnswer::Abort;
      default: return InUseAnswer::Cancel;
    }
  }

  InUseAnswer AskAfterFailure(const std::string& path, const std::string& reason) override {
    ScreenText text = config_.FormatScreenMessage(message::FileErrorQuestion, path);
    text.Append("\n\n" + reason + "\n\n", kSystemCodePage);
    text.Append(config_.ScreenMessage(message::FileErrorChoice));
    const int answer = ShowMessageBox(nullptr, text, config_.ScreenMessage(message::RequirementCaption),
                                      MB_RETRYCANCEL | MB_ICONERROR);
    return answer == IDRETRY ? InUseAnswer::Retry : InUseAnswer::Abort;
  }

private:
  SetupConfigCore& config_;
  std::vector<std::string> replacedAtRestart_;
};

// The application files of the script that are there already and that
// their row may replace: the files the installation replaces in the
// product's folder. A row that leaves an existing file alone is not asked
// about; a row that compares versions or dates may still keep the file,
// which is only known once its copy has been unpacked.
std::vector<std::string> ExistingApplicationFiles(const SetupConfigCore& config) {
  std::vector<std::string> files;
  std::string row;
  for (std::size_t i = 0; config.GetScriptLine("APPLICATION_FILES", i, row); ++i) {
    config.ExpandVariables(row);
    const std::optional<FileRow> parsed = ParseFileRow(row);
    if (parsed && RouteForTarget(parsed->mode, true) != InstallRoute::LeaveExisting &&
        ::GetFileAttributesA(parsed->targetPath.c_str()) != INVALID_FILE_ATTRIBUTES)
      files.push_back(parsed->targetPath);
  }
  return files;
}

}  // namespace

InUseSettlement SettleApplicationFilesInUse(const SetupConfigCore& config,
                                            const std::function<InUseChoice(const ScreenText& question)>& ask) {
  // A dry run replaces nothing.
  if (config.GetVariableBool("Imitation")) return InUseSettlement{};
  const std::vector<std::string> files = ExistingApplicationFiles(config);
  if (files.empty()) return InUseSettlement{};
  return SettleFilesInUse([&] { return FilesInUse(files); },
                          [&](const std::vector<std::string>& held) {
                            return ask(InUseQuestionText(config.ScreenMessage(message::FilesInUseQuestion), held,
                                                         config.ScreenMessage(message::FilesInUseMore)));
                          });
}

Installation::~Installation() {
  try {
    End();
  } catch (...) {
  }
}

InstallWorkerStarter Installation::WorkerStarter() {
  return [this](HWND dialog, SetupConfigCore& config, HWND totalBar, HWND itemBar, HWND statusText) {
    try {
      return Start(dialog, config, totalBar, itemBar, statusText);
    } catch (...) {
      // Called from the page's dialog procedure: no exception may cross it.
      // The page stays open without work, and Cancel still leaves.
      return false;
    }
  };
}

bool Installation::Start(HWND dialog, SetupConfigCore& config, HWND totalBar, HWND itemBar, HWND statusText) {
  JoinWorker();
  config_ = &config;
  // Before the installation changes anything: Abort ends it as cancelled,
  // with nothing to take back.
  const InUseSettlement inUse = SettleApplicationFilesInUse(config, [&](const ScreenText& question) {
    return AskAboutFilesInUse(dialog, question, config.ScreenMessage(message::FilesInUseCaption));
  });
  if (inUse.cancelled) {
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(command::InstallAborted, 0), 0);
    return true;
  }
  prompt_ = std::make_unique<InUseDialogPrompt>(config, inUse.ignored);
  InstallWorkerOptions options;
  options.inUsePrompt = prompt_.get();
  options.reportFailure = [](const ScreenText& text, const ScreenText& caption) {
    ShowMessageBox(nullptr, text, caption, MB_OK | MB_ICONERROR);
  };
  KeepUninstallLogHere(options);
  options.logLine = log_;
  worker_ = std::make_unique<InstallWorker>(dialog, config, totalBar, itemBar, statusText, std::move(options));
  worker_->Start();
  return true;
}

void Installation::KeepUninstallLogHere(InstallWorkerOptions& options) {
  options.keepUninstallLog = [this](UninstallLog log) -> UninstallLog& {
    uninstallLog_.emplace(std::move(log));
    return *uninstallLog_;
  };
}

int Installation::RunUnattended(SetupConfigCore& config, FileInUsePrompt& prompt) {
  JoinWorker();
  config_ = &config;
  // Nobody to ask: the quiet prompt replaces held files at the next
  // restart, and the log says so before anything changes.
  SettleApplicationFilesInUse(config, [this](const ScreenText&) {
    if (log_)
      log_(ScreenText(
          "A running program holds files this installation replaces; they are replaced at the next restart."));
    return InUseChoice::Ignore;
  });
  InstallWorkerOptions options;
  options.inUsePrompt = &prompt;
  // Nobody watches a progress bar.
  options.paceMilliseconds = 0;
  options.reportFailure = [this](const ScreenText& text, const ScreenText&) {
    if (!log_) return;
    ScreenText line("Error: ");
    line.Append(text);
    log_(line);
  };
  KeepUninstallLogHere(options);
  options.logLine = log_;
  // No page: the worker's end command goes to its own thread's queue and
  // is read back from the worker.
  worker_ = std::make_unique<InstallWorker>(nullptr, config, nullptr, nullptr, nullptr, std::move(options));
  worker_->Start();
  worker_->Join();
  const int command = worker_->EndCommand();
  worker_.reset();
  return command;
}

void Installation::JoinWorker() {
  if (!worker_) return;
  // Still running only when the installer ends on a failure while the
  // progress page is open: the worker stops at its next row.
  if (worker_->Wait(0) != WAIT_OBJECT_0 && config_) config_->SetAbortRequested(true);
  worker_->Join();
  worker_.reset();
}

void Installation::End() {
  JoinWorker();
  // The stored log is scrambled once the run is over, whichever way it
  // ended, unless the script asks for a text log.
  if (uninstallLog_ && config_) EndUninstallLog(*uninstallLog_, *config_);
}
