#pragma once
// The pages around the installation: the start page with its summary, the
// progress dialog that runs the installation worker, and the finish page.

#include <windows.h>

#include <string>

#include "ui/control.h"
#include "ui/page_bitmap.h"
#include "ui/setup_dialog.h"
#include "ui/wait_cursor.h"

// Dialog 138.
class StartDialog : public SetupDialog {
public:
  StartDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;
  void OnDestroy(HWND window) override { pageBitmap_.Detach(); }

private:
  Control text1_;
  Control text2_;
  Control summary_;
  Control back_;
  Control next_;
  Control cancel_;
  PageBitmap pageBitmap_;
};

// The summary of the start page: the destination and the program folder
// under their labels.
std::string StartSummary(const std::string& folderLabel, const std::string& appDir, const std::string& groupLabel,
                         const std::string& programGroup);

// What starts the installation for the progress dialog: given the dialog,
// the configuration, the two bars and the status text, it makes the worker
// and starts it, and the worker later posts CmdInstallDone or
// CmdInstallAborted to the dialog. False when no worker could be made.
using InstallWorkerStarter = bool (*)(HWND dialog, SetupConfigCore& config, HWND totalBar, HWND itemBar,
                                      HWND statusText);
// The installation engine registers its starter here. Until one is
// registered there is no work, and the progress dialog reports the
// installation done as soon as it opens.
void SetInstallWorkerStarter(InstallWorkerStarter starter);

// Dialog 144: the hourglass shows from the moment the object is made.
class ProcessDialog : public SetupDialog {
public:
  ProcessDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;

private:
  WaitCursor waitCursor_;
  Control status_;
  Control totalBar_;
  Control itemBar_;
  Control cancel_;
};

// Dialog 139: left only with Finish; Esc and the close button do nothing.
class FinishDialog : public SetupDialog {
public:
  FinishDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;
  void OnDestroy(HWND window) override { pageBitmap_.Detach(); }

private:
  Control text1_;
  Control viewReadme_;
  Control runApplication_;
  Control text2_;
  Control back_;
  Control finish_;
  PageBitmap pageBitmap_;
};
