#pragma once
// The pages around the installation: the start page with its summary, the
// progress dialog that runs the installation worker, and the finish page.

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "core/config/progress_commands.h"
#include "support/wait_cursor.h"
#include "ui/control.h"
#include "ui/dialog.h"
#include "ui/page_bitmap.h"
#include "ui/setup_dialog.h"

// Dialog 138.
class StartDialog : public SetupDialog {
public:
  StartDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;
  void OnDestroy(HWND window) override { pageBitmap_.Detach(); }

private:
  Control intro_;
  Control summaryLabel_;
  Control summary_;
  Control back_;
  Control next_;
  Control cancel_;
  PageBitmap pageBitmap_;
};

// The summary of the start page: the destination and the program folder
// under their labels.
ScreenText StartSummary(const ScreenText& folderLabel, const ScreenText& appDir, const ScreenText& groupLabel,
                        const ScreenText& programGroup);

// What starts the installation for the progress dialog: given the dialog,
// the configuration, the two bars and the status text, it makes the worker
// and starts it, and the worker later posts command::InstallDone or
// command::InstallAborted to the dialog. False when no worker could be made.
// It is called from the dialog procedure, so it must not throw.
using InstallWorkerStarter =
    std::function<bool(HWND dialog, SetupConfigCore& config, HWND totalBar, HWND itemBar, HWND statusText)>;

// Dialog 144: the hourglass shows from the moment the object is made. The
// page runner hands it the starter; without one there is no work, and the
// dialog reports the installation done as soon as it opens.
class ProcessDialog : public SetupDialog {
public:
  ProcessDialog(HWND window, SetupConfigCore& config, InstallWorkerStarter starter = {});
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;

private:
  InstallWorkerStarter starter_;
  WaitCursor waitCursor_;
  Control status_;
  Control totalBar_;
  Control itemBar_;
  Control cancel_;
};

// Makes the progress dialog with its worker starter.
class ProcessDialogFactory : public DialogFactory {
public:
  ProcessDialogFactory(SetupConfigCore& config, InstallWorkerStarter starter)
      : config_(config), starter_(std::move(starter)) {}
  Dialog* Create(HWND window) override { return new ProcessDialog(window, config_, starter_); }

private:
  SetupConfigCore& config_;
  InstallWorkerStarter starter_;
};

// Dialog 139: left only with Finish; Esc and the close button do nothing.
class FinishDialog : public SetupDialog {
public:
  FinishDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;
  void OnDestroy(HWND window) override { pageBitmap_.Detach(); }

private:
  Control finishedNote_;
  Control viewReadme_;
  Control runApplication_;
  Control closeHint_;
  Control back_;
  Control finish_;
  PageBitmap pageBitmap_;
};
