/*
 * Builds the exit-confirmation dialog on top of SetupDialog. OnInitDialog fills the captions from
 * the configured screen texts, and OnCommand turns a button press into result::Exit or
 * result::Resume. AskExit runs the dialog over a page through a factory and compares its result.
 * ConfirmExit then ends the page itself.
 */
#include "ui/exit_setup_dialog.h"

#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"

ExitSetupDialog::ExitSetupDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      warning_(window, kControlText1),
      runAgainNote_(window, kControlText2),
      buttonsHint_(window, kControlText3),
      resume_(window, kControlResume),
      exit_(window, kControlExitSetup) {}

bool ExitSetupDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  SetCaption(window, "ExitSetupTitle");
  warning_.SetText(Shown("ExitSetupText1"));
  runAgainNote_.SetText(Shown("ExitSetupText2"));
  buttonsHint_.SetText(Shown("ExitSetupText3"));
  resume_.SetText(Shown("ExitResume"));
  exit_.SetText(Shown("ExitExit"));
  CentreOnDesktop(window);
  // The focus goes to the first tab stop, Exit Setup: Enter leaves setup.
  return true;
}

bool ExitSetupDialog::OnCommand(HWND window, int id, int) {
  switch (id) {
    case kControlExitSetup:
    // IDCANCEL shares the Exit Setup branch, so pressing Esc in this dialog answers as if Exit
    // Setup were chosen, not Resume.
    case IDCANCEL: ::EndDialog(window, result::Exit); return true;
    case kControlResume: ::EndDialog(window, result::Resume); return true;
    default: return false;
  }
}

bool AskExit(HWND page, SetupConfigCore& config) {
  DialogFactoryOf<ExitSetupDialog> factory(config);
  // Any result other than result::Exit counts as staying, including Resume and any code RunDialog
  // returns on its own.
  return RunDialog(factory, kDialogExitSetup, page) == result::Exit;
}

bool ConfirmExit(HWND page, SetupConfigCore& config, int endResult) {
  // The page is ended only after the answer is Exit; with the default endResult the page's caller
  // sees result::Exit.
  if (!AskExit(page, config)) return false;
  ::EndDialog(page, endResult);
  return true;
}
