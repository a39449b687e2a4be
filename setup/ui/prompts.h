#pragma once
// The two questions asked outside the wizard: the reinstall prompt before
// the wizard, when an earlier installation is found, and the file-in-use
// prompt that the installation thread shows when a file cannot be
// replaced. Both only ask and return the answer.

#include <windows.h>

#include <string>
#include <utility>

#include "ui/control.h"
#include "ui/setup_dialog.h"

// Dialog 159: result::ReinstallYes, result::ReinstallNo or result::ReinstallCancel
// (also Esc and the close button).
class ReinstallDialog : public SetupDialog {
public:
  ReinstallDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;

private:
  Control text_;
  Control yes_;
  Control no_;
  Control cancel_;
};

// Dialog 148: result::Retry, result::Cancel (also Esc and the close button) or
// result::Abort. The file in question comes as an argument from the thread
// that asks, rather than through a variable another thread may be writing.
class InUseDialog : public SetupDialog {
public:
  InUseDialog(HWND window, SetupConfigCore& config, std::string path);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;

private:
  Control icon_;
  Control explanation_;
  Control path_;
  Control advice_;
  Control retry_;
  Control cancel_;
  Control abort_;
  std::string pathText_;
};

class InUseDialogFactory : public DialogFactory {
public:
  InUseDialogFactory(SetupConfigCore& config, std::string path) : config_(config), path_(std::move(path)) {}
  Dialog* Create(HWND window) override { return new InUseDialog(window, config_, path_); }

private:
  SetupConfigCore& config_;
  std::string path_;
};
