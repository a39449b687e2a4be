#include "core/driver/setup_program.h"

#include <commctrl.h>
#include <objbase.h>

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "core/config/language_text.h"
#include "core/config/module_instance.h"
#include "core/config/setup_config.h"
#include "core/config/setup_config_pointer.h"
#include "core/driver/check_reinstall.h"
#include "core/driver/driver_rules.h"
#include "core/driver/installation.h"
#include "core/driver/interrupted_run.h"
#include "core/driver/main_window.h"
#include "core/driver/quiet_setup.h"
#include "core/driver/unattended_rules.h"
#include "core/driver/wizard_page_runner.h"
#include "engine/program_run.h"
#include "support/wide_text.h"
#include "support/exception_report.h"
#include "support/product_lock.h"
#include "support/run_log.h"
#include "support/session_restart.h"
#include "support/win_exception.h"
#include "support/windows_version.h"
#include "ui/destination_check.h"
#include "ui/res/dialog_resources.h"
#include "ui/window_object.h"

namespace {

void InitialiseCommonControls() {
  if (WindowsVersion().IsWindows95()) {
    ::InitCommonControls();
    return;
  }
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES;
  ::InitCommonControlsEx(&controls);
}

void ApplyCommandLine(SetupConfig& config, const CommandLine& line) {
  if (line.sourceDir) config.SetVariable("SourceDir", *line.sourceDir);
  if (line.imitation) config.SetVariable("Imitation", "Y");
}

// The folder of -t, checked, explained and asked about as on the
// destination page. False when it is not taken.
bool TakeDestination(SetupConfig& config, const std::string& typed) {
  const std::string folder = AcceptDestination(nullptr, FromCodePage(typed), config);
  if (folder.empty()) return false;
  // Back on the destination page returns to the default: this folder.
  config.SetVariable("DefaultInstallationPath", folder);
  config.SetAppDir(folder);
  return true;
}

// The product is being installed or removed by another program: says so
// in the user's language (English when the language file lacks the text).
void ShowAnotherInstallationRuns(const SetupConfigCore& config) {
  ScreenText caption = config.ScreenMessage(message::RequirementCaption);
  if (caption.Empty()) caption = ScreenText("Setup");
  const ScreenText text = config.FormatScreenMessage(message::AnotherInstallationRuns, config.ProductName());
  ShowMessageBox(nullptr, text, caption, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

void RegisterMainWindowClass(HINSTANCE instance) {
  const auto icon = [instance](int metricX, int metricY) {
    return static_cast<HICON>(::LoadImageA(instance, MAKEINTRESOURCEA(kIconSetupProgram), IMAGE_ICON,
                                           ::GetSystemMetrics(metricX), ::GetSystemMetrics(metricY), LR_DEFAULTCOLOR));
  };
  RegisterWindowClass(instance, kMainWindowClass, icon(SM_CXICON, SM_CYICON), icon(SM_CXSMICON, SM_CYSMICON));
}

// 0 when the quit message ends the loop (its code), -1 when a message
// cannot be retrieved. A failure that a window handler left pending is
// rethrown as soon as its message has been handled.
int RunMessageLoop() {
  MSG message{};
  for (;;) {
    const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
    if (got == -1) return -1;
    if (got == 0) break;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
    RethrowWindowFailure();
  }
  RethrowWindowFailure();
  return static_cast<int>(message.wParam);
}

// The report of a failure. Memory that cannot be had reads "Out of memory"
// with the system's error code, whatever threw it.
FailureReport ReportFailure(std::exception_ptr failure) {
  const DWORD error = ::GetLastError();
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return ReportSystemFailure("Out of memory", error);
  } catch (...) {
    return ReportException(failure);
  }
}

// Everything the run builds, torn down in the reverse order on every path:
// the main window object, the installation (a worker still running is
// waited for; the uninstall log of a run ended early is written), COM, the
// configuration. The page runner and the restart outlive the window that
// refers to them.
class SetupRun {
public:
  ~SetupRun() {
    try {
      TearDown();
    } catch (...) {
    }
  }

  void TearDown() {
    window.reset();
    // Before the configuration it works on goes; its failure to write the
    // log is reported, but the rest of the tear-down still runs.
    std::exception_ptr failure;
    try {
      if (installation) installation->End();
    } catch (...) {
      failure = std::current_exception();
    }
    installation.reset();
    if (comReady) ::CoUninitialize();
    comReady = false;
    PublishSetupConfig(nullptr);
    config.reset();
    if (failure) std::rethrow_exception(failure);
  }

  std::unique_ptr<SetupConfig> config;
  // Outlives everything the run may change, the worker included.
  ProductLock productLock;
  bool comReady = false;
  WindowsRestart restart;
  std::unique_ptr<Installation> installation;
  std::unique_ptr<WizardPages> pages;
  std::unique_ptr<MainWindow> window;
};

int Run(HINSTANCE instance, const CommandLine& line, RunLog* log, SetupRun& run) {
  run.config = std::make_unique<SetupConfig>();
  // Before any window: pages with blank buttons cannot be answered.
  if (std::string problem = run.config->LanguageFileProblem(); !problem.empty())
    throw LanguageFileRefused(std::move(problem));
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) throw WinException("Couldn't initialize COM");
  run.comReady = true;
  InitialiseCommonControls();
  run.config->SetVariable("SourceDir", RunningProgramFolder());
  ApplyCommandLine(*run.config, line);
  // Before anything is asked or changed: one installation of a product at
  // a time.
  run.productLock = ProductLock::Take(run.config->ProductName());
  if (run.productLock.TakenElsewhere()) {
    ShowAnotherInstallationRuns(*run.config);
    return kExitAnotherInstallationRuns;
  }
  TakeBackCutOffRun(*run.config, log, true);
  PublishSetupConfig(run.config.get());
  RegisterMainWindowClass(instance);

  Installation::LogLine logLine;
  if (log) logLine = [log](const ScreenText& text) { log->Line(text); };
  run.installation = std::make_unique<Installation>(std::move(logLine));
  run.pages = std::make_unique<WizardPages>(run.installation->WorkerStarter());
  MainWindow::LogLine windowLog;
  if (log) windowLog = [log](const std::string& text) { log->Line(text); };
  run.window = std::make_unique<MainWindow>(*run.config, instance, *run.pages, run.restart, std::move(windowLog));

  // An earlier installation of the product may be removed first, or taken
  // over; the prompt has no owner, as no window is shown yet.
  if (!run.config->IsProgressOnlySetup() && run.config->GetVariableBool("EnableUninstaller") &&
      !CheckReinstall(*run.config, nullptr, &run.productLock))
    return 0;
  if (line.targetDir && !TakeDestination(*run.config, *line.targetDir)) return kExitInvalidCommandLine;

  // A dry run starts no program, as the quiet one does not.
  if (const std::string* before = run.config->BeforeInstallRow()) {
    if (run.config->GetVariableBool("Imitation")) {
      if (log) log->Line("Dry run: the before-install program is not run: " + *before);
    } else if (!ProgramRun(*before).Execute()) {
      return 1;
    }
  }

  run.window->Create();
  RethrowWindowFailure();
  return RunMessageLoop();
}

// An interactive run; `log` when -l asks for one.
int RunInteractive(HINSTANCE instance, const CommandLine& line, RunLog* log) {
  if (!line.problems.empty()) {
    std::string text;
    for (const std::string& problem : line.problems) text += problem + "\n";
    text += "\n" + SetupHelpText();
    ::MessageBoxA(nullptr, text.c_str(), "Setup", MB_OK | MB_ICONWARNING);
    return kExitInvalidCommandLine;
  }
  if (line.help) {
    ::MessageBoxA(nullptr, SetupHelpText().c_str(), "Setup", MB_OK | MB_ICONINFORMATION);
    return kExitSuccess;
  }
  SetupRun run;
  std::exception_ptr failure;
  try {
    const int code = Run(instance, line, log, run);
    run.TearDown();
    return code;
  } catch (const LanguageFileRefused& refused) {
    try {
      run.TearDown();
    } catch (...) {
    }
    ::MessageBoxA(nullptr, refused.Message().c_str(), "Error", MB_ICONWARNING);
    return kLanguageFileRefusedExitCode;
  } catch (...) {
    failure = std::current_exception();
  }
  const FailureReport report = ReportFailure(failure);
  // The report comes after the tear-down, so no window of the run is left
  // behind it; a failure of the tear-down itself cannot hide the report.
  try {
    run.TearDown();
  } catch (...) {
  }
  ::MessageBoxA(nullptr, report.text.c_str(), report.caption.c_str(), MB_ICONWARNING);
  return -1;
}

// Opens the log -l names. False when it cannot be written.
bool OpenNamedLog(RunLog& log, const std::string& name) {
  return name == kStandardOutputLog ? log.OpenStandardOutput() : log.OpenFile(name);
}

}  // namespace

int RunSetup(HINSTANCE instance, const std::vector<std::string>& arguments) {
  SetModuleInstance(instance);
  const CommandLine line = ParseCommandLine(arguments);
  const char* commandLine = ::GetCommandLineA();
  if (!line.quiet && !line.logFile) return RunInteractive(instance, line, nullptr);

  RunLog log;
  log.Line(std::string(line.quiet ? "Setup started quietly: " : "Setup started: ") + (commandLine ? commandLine : ""));
  if (line.logFile && !OpenNamedLog(log, *line.logFile)) {
    // Windows Installer's code for a log that cannot be written; a quiet
    // run has no other way to say it.
    if (!line.quiet) {
      const std::string text = "Setup cannot write its log " + *line.logFile + ".\n\nNothing has been changed.";
      ::MessageBoxA(nullptr, text.c_str(), "Setup", MB_OK | MB_ICONWARNING);
    }
    return kExitLogNotWritten;
  }
  if (line.quiet) return RunQuietSetup(line, log);
  const int code = RunInteractive(instance, line, &log);
  log.Line("Setup ended with exit code " + std::to_string(code) + ".");
  return code;
}
