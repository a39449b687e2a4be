#include "core/driver/installation.h"

#include <utility>

#include "core/config/setup_config_core.h"
#include "engine/setup_log_file.h"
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
  explicit InUseDialogPrompt(SetupConfigCore& config) : config_(config) {}

  InUseAnswer Ask(const std::string& targetPath) override {
    InUseDialogFactory factory(config_, targetPath);
    switch (RunDialog(factory, kDialogInUse, nullptr)) {
      case result::Retry: return InUseAnswer::Retry;
      case result::Abort: return InUseAnswer::Abort;
      default: return InUseAnswer::Cancel;
    }
  }

  InUseAnswer AskAfterFailure(const std::string& path, const std::string& reason) override {
    const std::string text = config_.FormatText(message::FileErrorQuestion, path) + "\n\n" + reason + "\n\n" +
                             config_.GetText(message::FileErrorChoice);
    const std::string caption = config_.GetText(message::RequirementCaption);
    const int answer = ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_RETRYCANCEL | MB_ICONERROR);
    return answer == IDRETRY ? InUseAnswer::Retry : InUseAnswer::Abort;
  }

private:
  SetupConfigCore& config_;
};

}  // namespace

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
  prompt_ = std::make_unique<InUseDialogPrompt>(config);
  InstallWorkerOptions options;
  options.inUsePrompt = prompt_.get();
  options.reportFailure = [](const std::string& text, const std::string& caption) {
    ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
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
  InstallWorkerOptions options;
  options.inUsePrompt = &prompt;
  // Nobody watches a progress bar.
  options.paceMilliseconds = 0;
  options.reportFailure = [this](const std::string& text, const std::string&) {
    if (log_) log_("Error: " + text);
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
