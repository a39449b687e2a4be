#include "core/driver/main_window.h"

#include <shellapi.h>

#include "core/config/restart_needed.h"
#include "core/config/setup_config.h"
#include "core/driver/driver_rules.h"
#include "core/driver/main_window_commands.h"
#include "core/driver/page_runner.h"
#include "support/desktop_shell.h"
#include "support/wide_text.h"
#include "support/session_restart.h"
#include "support/path_rules.h"
#include "support/process_start.h"
#include "support/win_exception.h"
#include "support/windows_version.h"
#include "ui/gdi_handles.h"
#include "ui/result_codes.h"

namespace {

constexpr UINT_PTR kSplashTimer = 1;

}  // namespace

MainWindow::MainWindow(SetupConfig& config, HINSTANCE instance, PageRunner& pages, SessionRestart& restart,
                       LogLine log)
    : config_(config),
      instance_(instance),
      pages_(pages),
      restart_(restart),
      log_(std::move(log)),
      progressOnly_(config.IsProgressOnlySetup()) {}

MainWindow::~MainWindow() {
  // The members go before the window: no message may reach them meanwhile.
  Unbind();
}

HWND MainWindow::Create() {
  const std::string title = config_.GetVariable("SWWindowTitle");
  const HWND window = ::CreateWindowExA(0, kMainWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, this);
  if (!window && !WindowFailurePending()) throw WinException("Can't create application window");
  return window;
}

// The splash, when there is one; otherwise the wizard starts at once.
bool MainWindow::OnCreate() {
  if (progressOnly_ || !config_.GetVariableBool("DlgSplashWindow")) {
    Post(command::Start);
    return true;
  }
  RegisterWindowClass(instance_, kSplashWindowClass, nullptr, nullptr);
  if (!splash_.Create(kSplashWindowClass, Handle(), instance_, config_.GetVariable("SplWBitmap_Pathname"))) {
    Post(command::Start);
    return true;
  }
  ::ShowWindow(splash_.Handle(), SW_SHOW);
  std::uint32_t seconds = config_.GetVariableNumber("SplWBitmap_Duration", 10);
  if (seconds == 0) seconds = 2;
  timer_ = ::SetTimer(Handle(), kSplashTimer, seconds * 1000, nullptr);
  // Without a timer the splash would never end.
  if (!timer_) Post(command::Start);
  return true;
}

void MainWindow::OnTimer() {
  if (timer_) ::KillTimer(Handle(), timer_);
  timer_ = 0;
  Post(command::Start);
  if (splash_.Handle()) ::ShowWindow(splash_.Handle(), SW_HIDE);
}

void MainWindow::OnDestroy() {
  WindowObject::OnDestroy();
  ::PostQuitMessage(exitCode_);
}

void MainWindow::OnSize(int width, int height) {
  painter_.SetSettings(ReadBackgroundSettings());
  WindowDC dc(Handle());
  painter_.Render(dc.Get(), width, height);
}

void MainWindow::OnPaint() {
  PaintScope paint(Handle());
  painter_.Blit(paint.Get());
}

BackgroundSettings MainWindow::ReadBackgroundSettings() {
  BackgroundSettings settings;
  settings.gradient = config_.GetVariableBool("SWGradientFill");
  settings.colourFrom = config_.GetVariableNumber("SWColorFrom", 16);
  settings.colourTo = config_.GetVariableNumber("SWColorTo", 16);
  const struct {
    BackgroundLine& line;
    const char* name;
  } lines[] = {{settings.heading, "SWHeading"}, {settings.subheading, "SWSubheading"}, {settings.footer, "SWFooter"}};
  for (const auto& entry : lines) {
    const std::string name = entry.name;
    entry.line.text = config_.GetVariable(name);
    entry.line.font = config_.GetFont(name + "Font");
    const std::string alignment = config_.GetVariable(name + "Alignment");
    entry.line.alignment = alignment.empty() ? '\0' : alignment.front();
    entry.line.shadow = config_.GetVariableBool(name + "3D");
    entry.line.colour = config_.GetVariableNumber(name + "Color", 16);
  }
  return settings;
}

void MainWindow::OnCommand(UINT id, WPARAM, LPARAM) {
  switch (static_cast<int>(id)) {
    case result::Exit: Leave(); return;
    case result::InstallFailed:
    case result::InstallCancelled:
      // The run was taken back: nothing waits for a restart, and the user
      // has been told already when it failed.
      exitCode_ = static_cast<int>(id) == result::InstallFailed ? kExitInstallFailed : kExitInstallCancelled;
      Post(WM_CLOSE);
      return;
    case command::Start: Start(); return;
    case result::Next: GoTo(config_.NextPage()); return;
    case result::Back: GoTo(config_.PreviousPage()); return;
    case command::Closing: Closing(); return;
    case command::ReadmeClosed: AfterReadme(); return;
    default: break;
  }
  const SetupPage page = PageOfMessage(static_cast<int>(id));
  if (page != SetupPage::None && page != SetupPage::Closing) ShowPage(page);
}

void MainWindow::Start() {
  if (!progressOnly_ && config_.GetVariableBool("DlgSetupWindow")) {
    ::ShowWindow(Handle(), SW_SHOWMAXIMIZED);
    ::UpdateWindow(Handle());
  }
  if (!progressOnly_ && !RequirementsPass()) return;
  Send(PageMessage(config_.FirstPage()));
}

RequirementSettings ReadRequirementSettings(const SetupConfigCore& config) {
  RequirementSettings settings;
  settings.anyWindows = config.GetVariableBool(std::string(kRequirementVariablePrefix) + "AnyWindows");
  if (settings.anyWindows) return settings;
  settings.abortInstallation = config.GetVariableBool(std::string(kRequirementVariablePrefix) + "AbortInstallation");
  for (std::size_t i = 0; i < kWindowsRequirementCount; ++i)
    settings.allowed[i] = config.GetVariableBool(std::string(kRequirementVariablePrefix) + kWindowsRequirements[i].key);
  return settings;
}

bool MainWindow::RequirementsPass() {
  const RequirementSettings settings = ReadRequirementSettings(config_);
  if (settings.anyWindows) return true;

  const std::optional<std::string> failed = FailedRequirement(settings, WindowsVersion().Version());
  if (!failed) return true;
  const ScreenText caption = config_.ScreenMessage(message::RequirementCaption);
  if (settings.abortInstallation) {
    ShowMessageBox(nullptr, config_.FormatScreenMessage(message::RequirementStops, *failed), caption, MB_ICONERROR);
    Send(result::Exit);
    return false;
  }
  ShowMessageBox(nullptr, config_.FormatScreenMessage(message::RequirementGoesOn, *failed), caption, MB_ICONWARNING);
  return true;
}

void MainWindow::GoTo(SetupPage page) { Send(page == SetupPage::None ? result::Exit : PageMessage(page)); }

void MainWindow::ShowPage(SetupPage page) {
  config_.SetCurrentPage(page);
  int code = pages_.Run(config_, page, PageDialogResource(page), Handle());
  // A page that could not be shown has no answer to go on with; leaving is
  // the only way that does not leave the user with no window at all.
  if (code == -1) code = result::Exit;
  Post(static_cast<UINT>(code));
}

void MainWindow::Note(const std::string& line) const {
  if (log_) log_(line);
}

// The readme and the application are the user's, not the installation's:
// they are opened by the desktop's shell, so that they run as the user who
// sees the desktop even when setup itself was given an administrator's
// rights. Only where there is no desktop shell to ask do they start from
// setup itself. Nothing tells when a program the shell started ends, so
// the closing step waits for the readme viewer only in that second case.
void MainWindow::Closing() {
  // A dry run never opens the readme or starts the application.
  if (config_.GetVariableBool("Imitation")) {
    Post(result::Exit);
    return;
  }
  config_.SetCurrentPage(SetupPage::Closing);
  if (config_.ViewReadmeChosen()) {
    const std::string readme = config_.GetVariable("FinalReadmePathname");
    // The viewer starts in the readme's folder, not in setup's current
    // one (the download folder).
    const std::string readmeFolder = SplitAtLastBackslash(readme).folder;
    if (OpenThroughDesktopShell(readme, std::string(), readmeFolder)) {
      Note("Readme opened through the desktop shell: " + readme);
    } else {
      Note("Readme opened by setup itself (no desktop shell): " + readme);
      SHELLEXECUTEINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = SEE_MASK_NOCLOSEPROCESS;
      info.lpFile = readme.c_str();
      info.lpDirectory = readmeFolder.empty() ? nullptr : readmeFolder.c_str();
      info.nShow = SW_SHOWNORMAL;
      if (::ShellExecuteExA(&info) && info.hProcess) {
        UniqueHandle viewer(info.hProcess);
        readme_ = std::make_unique<ReadmeWatcher>(Handle(), std::move(viewer));
        readme_->StartWatching();
        return;
      }
    }
  }
  AfterReadme();
}

void MainWindow::AfterReadme() {
  config_.SetCurrentPage(SetupPage::Closing);
  if (config_.RunApplicationChosen() && !RestartNeeded()) StartApplication();
  Post(result::Exit);
}

void MainWindow::StartApplication() {
  const ApplicationStart start = PlanApplicationStart(config_.GetVariable("Application_Pathname"));
  if (OpenThroughDesktopShell(start.program, start.arguments, start.folder)) {
    Note("Application started through the desktop shell: " + start.program);
    return;
  }
  Note("Application started by setup itself (no desktop shell): " + start.program);
  const char* folder = start.folder.empty() ? nullptr : start.folder.c_str();
  if (!start.asProcess) {
    ::ShellExecuteA(Handle(), nullptr, start.program.c_str(), nullptr, folder, SW_SHOWNORMAL);
    return;
  }
  // Not waited for and not reported when it cannot start.
  StartProcess({start.program, start.commandLine, start.folder, std::nullopt});
}

void MainWindow::Leave() {
  if (RestartNeeded()) {
    if (ShowMessageBox(Handle(), config_.ScreenMessage(message::RestartQuestion),
                       config_.ScreenMessage(message::RestartCaption), MB_ICONQUESTION | MB_YESNO) == IDYES)
      restart_.Restart();
  }
  Post(WM_CLOSE);
}
