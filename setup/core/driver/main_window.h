#pragma once
// MainWindow: the installer's main window object. On the screen it is the
// full-screen setup background; in the flow it drives the wizard through
// messages that it posts and sends to itself: splash, start (requirement
// check), one message per page, Next and Back, the closing actions (readme,
// application) and leave (restart question, close).

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "core/config/page_list.h"
#include "core/driver/readme_watcher.h"
#include "ui/background_painter.h"
#include "ui/splash_window.h"
#include "ui/window_object.h"

class PageRunner;
class SessionRestart;
class SetupConfig;
class SetupConfigCore;
struct RequirementSettings;

// The script's system requirement as the configuration holds it.
RequirementSettings ReadRequirementSettings(const SetupConfigCore& config);

constexpr char kMainWindowClass[] = "ZQSetup";
constexpr char kSplashWindowClass[] = "ZQSetupSplash";

class MainWindow : public WindowObject {
public:
  // Where the closing actions say how they started what they started (the
  // run's log, when there is one).
  using LogLine = std::function<void(const std::string&)>;

  MainWindow(SetupConfig& config, HINSTANCE instance, PageRunner& pages, SessionRestart& restart, LogLine log = {});
  ~MainWindow() override;

  // Creates the (hidden) window of class ZQSetup, registered beforehand.
  // Throws WinException "Can't create application window" when the system
  // refuses; a failure of the creation's own handlers is left pending for
  // RethrowWindowFailure.
  HWND Create();

  bool OnCreate() override;
  void OnDestroy() override;
  void OnSize(int width, int height) override;
  void OnPaint() override;
  void OnCommand(UINT id, WPARAM, LPARAM) override;
  void OnTimer() override;

  // The code the message loop ends with: 0, or after an installation that
  // was taken back kExitInstallFailed or kExitInstallCancelled.
  int ExitCode() const { return exitCode_; }

  // For tests: the splash and the background as they stand.
  const SplashWindow& Splash() const { return splash_; }
  const BackgroundPainter& Background() const { return painter_; }

private:
  void Post(UINT message) { ::PostMessageA(Handle(), message, 0, 0); }
  void Send(UINT message) { ::SendMessageA(Handle(), message, 0, 0); }

  void Start();
  bool RequirementsPass();
  void ShowPage(SetupPage page);
  void GoTo(SetupPage page);
  void Closing();
  void AfterReadme();
  void StartApplication();
  void Note(const std::string& line) const;
  void Leave();
  BackgroundSettings ReadBackgroundSettings();

  SetupConfig& config_;
  HINSTANCE instance_;
  PageRunner& pages_;
  SessionRestart& restart_;
  LogLine log_;
  // Destroyed in reverse: the watcher first, then the painter's bitmap, then
  // the splash window.
  SplashWindow splash_;
  BackgroundPainter painter_;
  std::unique_ptr<ReadmeWatcher> readme_;
  bool progressOnly_;
  int exitCode_ = 0;
};

// Windows Installer's codes for an installation that failed (fatal error
// during installation) and for one the user cancelled.
constexpr int kExitInstallFailed = 1603;
constexpr int kExitInstallCancelled = 1602;
