/*
 * Runs the quiet installation: RunQuietSetup builds a QuietSetup in its own scope, calls Run,
 * turns any exception into a logged error, and writes the final exit-code line only after the
 * QuietSetup is destroyed. QuietSetup::Run checks the command line, builds the configuration,
 * takes the product lock, takes back a cut-off run and publishes the configuration. It then checks
 * the requirement, may take over an earlier installation, takes the -t folder, runs the
 * before-install program and finally calls Install. Each early stop returns its own RunEnd, which
 * QuietExitCode turns into the process's exit code. QuietAnswers answers the installation's file
 * questions in the log instead of a dialog.
 */
#include "core/driver/quiet_setup.h"

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/config/language_text.h"
#include "core/config/restart_needed.h"
#include "core/config/setup_config.h"
#include "core/config/setup_config_pointer.h"
#include "core/config/progress_commands.h"
#include "core/driver/check_reinstall.h"
#include "core/driver/installation.h"
#include "core/driver/interrupted_run.h"
#include "core/driver/main_window.h"
#include "core/driver/unattended_rules.h"
#include "engine/file_replacer.h"
#include "engine/program_run.h"
#include "support/exception_report.h"
#include "support/failure_report.h"
#include "support/product_lock.h"
#include "support/protected_folder.h"
#include "support/run_log.h"
#include "support/run_log_rules.h"
#include "support/windows_version.h"
#include "ui/destination_check.h"

namespace {

// A line of the installer's own words followed by a language text.
ScreenText Logged(const std::string& lead, const ScreenText& text) {
  ScreenText line(lead);
  line.Append(text);
  return line;
}

// A file in use is replaced at the next restart; a file that cannot be
// written at all ends the installation, which is then taken back.
class QuietAnswers : public FileInUsePrompt {
public:
  explicit QuietAnswers(RunLog& log) : log_(log) {}

  InUseAnswer Ask(const std::string& targetPath) override {
    log_.Line("In use: " + targetPath + ": replaced at the next restart");
    return InUseAnswer::Cancel;
  }

  InUseAnswer AskAfterFailure(const std::string& path, const std::string& reason) override {
    log_.Line("Error: cannot write " + path + ": " + reason);
    return InUseAnswer::Abort;
  }

private:
  RunLog& log_;
};

// What the run builds, torn down in reverse on every path.
class QuietSetup {
public:
  QuietSetup(const CommandLine& line, RunLog& log) : line_(line), log_(log) {}
  // The installation is reset first, while the configuration it works on still exists, and the
  // published pointer is cleared before config_ goes. The remaining members then go in reverse
  // order: the lock, then the configuration.
  ~QuietSetup() {
    installation_.reset();
    PublishSetupConfig(nullptr);
  }

  RunEnd Run();
  // The product, once the configuration names it.
  std::string Product() const { return config_ ? config_->ProductName() : std::string(); }

private:
  bool RequirementMet();
  bool TakeDestination();
  void LogDecidingVariables();
  RunEnd Install();

  // A reference: the CommandLine must outlive this object.
  const CommandLine& line_;
  RunLog& log_;
  std::unique_ptr<SetupConfig> config_;
  // Held until destruction, so it covers the whole installation.
  ProductLock productLock_;
  std::unique_ptr<Installation> installation_;
};

RunEnd QuietSetup::Run() {
  // Each problem is logged, and no configuration is built.
  if (!line_.problems.empty()) {
    for (const std::string& problem : line_.problems) log_.Line("Error: " + problem);
    return RunEnd::BadCommandLine;
  }
  if (line_.help) {
    std::string help = SetupHelpText();
    // Splits the help text at each '\n' and logs each piece: "a\nb" gives "a" and "b", and a
    // trailing "\n" gives one last empty line.
    for (std::size_t start = 0; start <= help.size();) {
      const std::size_t end = help.find('\n', start);
      log_.Line(help.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return RunEnd::HelpShown;
  }

  config_ = std::make_unique<SetupConfig>();
  // The running program's folder is the default, replaced when the command line names a source
  // folder.
  config_->SetVariable("SourceDir", RunningProgramFolder());
  if (line_.sourceDir) config_->SetVariable("SourceDir", *line_.sourceDir);
  if (line_.imitation) config_->SetVariable("Imitation", "Y");
  // Opened here only when no named log was opened; the name uses the product, so the configuration
  // must exist first.
  if (!log_.IsOpen()) log_.OpenInTemporaryFolder("Setup", config_->ProductName());

  // Taken before anything is changed; when another program holds it, the run stops having touched
  // nothing.
  productLock_ = ProductLock::Take(config_->ProductName());
  if (productLock_.TakenElsewhere()) {
    log_.Line("Another installation or removal of " + config_->ProductName() + " is in progress.");
    return RunEnd::AnotherRuns;
  }
  // Done while the lock is held, and with no message box, as a quiet run shows none.
  TakeBackCutOffRun(*config_, &log_, false);
  // Cleared again by the destructor on every path.
  PublishSetupConfig(config_.get());

  // A progress-only setup skips both the requirement check and the takeover.
  if (!config_->IsProgressOnlySetup() && !RequirementMet()) return RunEnd::RequirementFailed;
  // The takeover's result only decides whether this line is logged.
  if (!config_->IsProgressOnlySetup() && config_->GetVariableBool("EnableUninstaller") &&
      TakeOverEarlierInstallation(*config_))
    log_.Line("An earlier installation of " + config_->ProductName() + " is installed over, in " + config_->AppDir());
  // A refused -t folder stops the run before anything is installed.
  if (!TakeDestination()) return RunEnd::FolderRefused;
  LogDecidingVariables();

  // A dry run only logs the program; a failure of the real run stops before Install.
  if (const std::string* before = config_->BeforeInstallRow()) {
    if (config_->GetVariableBool("Imitation")) {
      log_.Line("Dry run: the before-install program is not run: " + *before);
    } else {
      log_.Line("Running the before-install program: " + *before);
      if (!ProgramRun(*before).Execute()) {
        log_.Line("Error: the before-install program reported a failure.");
        return RunEnd::BeforeInstallFailed;
      }
    }
  }
  return Install();
}

bool QuietSetup::RequirementMet() {
  const RequirementSettings settings = ReadRequirementSettings(*config_);
  if (settings.anyWindows) return true;
  const std::optional<std::string> failed = FailedRequirement(settings, WindowsVersion().Version());
  if (!failed) return true;
  // Without abortInstallation a failed requirement is only a warning and the run goes on.
  if (!settings.abortInstallation) {
    log_.Line(Logged("Warning: ", config_->FormatScreenMessage(message::RequirementGoesOn, *failed)));
    return true;
  }
  log_.Line(Logged("Error: ", config_->FormatScreenMessage(message::RequirementStops, *failed)));
  return false;
}

// The folder of -t is checked as one typed on the destination page; a
// folder that holds others' files is refused, the answer the page's
// question defaults to.
bool QuietSetup::TakeDestination() {
  if (!line_.targetDir) return true;
  const DestinationVerdict verdict = CheckDestination(*line_.targetDir, config_->LongestPathBelowAppDir());
  // An empty name gets its own message, as there is no folder to quote.
  if (verdict.fault == DestinationFault::Empty) {
    log_.Line("Error: the switch -t names no folder.");
    return false;
  }
  if (verdict.fault != DestinationFault::None) {
    log_.Line(Logged("Error: the folder " + *line_.targetDir + " cannot be used: ",
                     DestinationFaultText(verdict.fault, *config_)));
    return false;
  }
  // The folder only becomes AppDir after every check has passed.
  if (IsOccupiedByOthers(verdict.folder, *config_)) {
    log_.Line("Error: the folder " + verdict.folder +
              " already holds other files and is not an earlier installation of " + config_->ProductName() +
              "; choose an empty or new folder.");
    return false;
  }
  // The answer the page's question defaults to.
  if (UsersCanWriteFolder(verdict.folder)) {
    log_.Line("Error: the folder " + verdict.folder +
              " already exists and every user of this computer can change what is in it; choose a new folder "
              "or one only administrators can change.");
    return false;
  }
  // Both are set, as in the interactive run.
  config_->SetVariable("DefaultInstallationPath", verdict.folder);
  config_->SetAppDir(verdict.folder);
  return true;
}

void QuietSetup::LogDecidingVariables() {
  for (const std::string& note : config_->CodePageNotes()) log_.Line("Language: " + note);
  std::vector<std::pair<std::string, std::string>> variables;
  for (const char* name : {"ProductName", "ProductVersion", "SourceDir", "AppDir", "OutputProgramGroup",
                           "CreateDesktopIcon", "CreateQuickLaunchIcon", "EnableUninstaller", "Imitation", "TempDir"})
    variables.emplace_back(name, config_->GetVariable(name));
  for (const std::string& line : VariableLines(variables)) log_.Line(line);
}

RunEnd QuietSetup::Install() {
  // Read once; a dry run also never reports that a restart is needed.
  const bool dryRun = config_->GetVariableBool("Imitation");
  log_.Line(dryRun ? "Dry run: nothing is written." : "Installing.");
  // Kept as a member so the destructor still resets it when RunUnattended throws; the
  // installation's lines go to this run's log.
  installation_ = std::make_unique<Installation>([this](const ScreenText& line) { log_.Line(line); });
  QuietAnswers answers(log_);
  const int end = installation_->RunUnattended(*config_, answers);
  installation_->End();
  if (end == command::InstallFailed) return RunEnd::Failed;
  if (end == command::InstallAborted) return RunEnd::Cancelled;
  if (!dryRun && RestartNeeded()) return RunEnd::InstalledNeedsRestart;
  return RunEnd::Installed;
}

// The error code is read before the rethrow, while it is still the one the failure left; a
// bad_alloc is reported as "Out of memory" with that code.
std::string DescribeFailure(std::exception_ptr failure) {
  const DWORD error = ::GetLastError();
  FailureReport report;
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    report = ReportSystemFailure("Out of memory", error);
  } catch (...) {
    report = ReportException(failure);
  }
  return report.text;
}

}  // namespace

int RunQuietSetup(const CommandLine& line, RunLog& log) {
  // Stays ReportedFailure unless Run returns.
  RunEnd end = RunEnd::ReportedFailure;
  std::string product;
  {
    QuietSetup run(line, log);
    try {
      end = run.Run();
    } catch (...) {
      log.Line("Error: " + DescribeFailure(std::current_exception()));
      end = RunEnd::ReportedFailure;
    }
    product = run.Product();
  }
  // When Run stopped before opening a log, it is opened here; the product name is empty if no
  // configuration was built.
  if (!log.IsOpen()) log.OpenInTemporaryFolder("Setup", product);
  const int code = QuietExitCode(end);
  log.Line("Setup ended with exit code " + std::to_string(code) + ": " + RunEndMeaning(end) + ".");
  return code;
}
