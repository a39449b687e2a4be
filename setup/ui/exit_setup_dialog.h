#pragma once
// ExitSetupDialog (dialog 129): asks whether to leave setup. Every page's
// Cancel (also Esc and the title-bar close button, which arrive as id 2)
// goes through ConfirmExit.

#include <windows.h>

#include "ui/control.h"
#include "ui/result_codes.h"
#include "ui/setup_dialog.h"

class ExitSetupDialog : public SetupDialog {
public:
  ExitSetupDialog(HWND window, SetupConfigCore& config);

  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;

private:
  Control warning_;
  Control runAgainNote_;
  Control buttonsHint_;
  Control resume_;
  Control exit_;
};

// Runs the exit confirmation over `page`. On Exit Setup it ends the page
// with `endResult` and answers true (the command is handled); on Resume the
// page stays open as it was and the answer is false.
bool ConfirmExit(HWND page, SetupConfigCore& config, int endResult = result::Exit);
// The same question without ending the page: true on Exit Setup.
bool AskExit(HWND page, SetupConfigCore& config);
