#pragma once
// The two questions asked outside the wizard: the reinstall prompt before
// the wizard, when an earlier installation is found, and the file-in-use
// prompt that the installation thread shows when a file cannot be
// replaced. Both only ask and return the answer.

#include <windows.h>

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
// result::Abort. The file in question is the variable InUseFilePathname.
class InUseDialog : public SetupDialog {
public:
  InUseDialog(HWND window, SetupConfigCore& config);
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
};
