/*
 * Implements the reinstall prompt and the file-in-use prompt as SetupDialog subclasses. Each
 * OnInitDialog calls the base first for the fonts, fills its caption and buttons from screen texts
 * and centres the window. Each OnCommand ends the dialog with one result code per button and
 * returns false for any other id. The in-use prompt also shows the path it was given at
 * construction and the system warning icon.
 */
#include "ui/prompts.h"

#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"

ReinstallDialog::ReinstallDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      text_(window, kControlText1),
      yes_(window, kControlReinstallYes),
      no_(window, kControlReinstallNo),
      cancel_(window, kControlReinstallCancel) {}

bool ReinstallDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  SetCaption(window, "ReinstallDialogTitle");
  text_.SetText(Shown("ReinstallDialogText"));
  yes_.SetText(Shown("ReinstallDialogYes"));
  no_.SetText(Shown("ReinstallDialogNo"));
  cancel_.SetText(Shown("ReinstallDialogCancel"));
  CentreOnDesktop(window);
  return true;
}

bool ReinstallDialog::OnCommand(HWND window, int id, int) {
  switch (id) {
    case kControlReinstallYes: ::EndDialog(window, result::ReinstallYes); return true;
    case kControlReinstallNo: ::EndDialog(window, result::ReinstallNo); return true;
    case kControlReinstallCancel:
    // IDCANCEL joins the Cancel branch, so Esc and the close button cancel rather than answer yes
    // or no.
    case IDCANCEL: ::EndDialog(window, result::ReinstallCancel); return true;
    default: return false;
  }
}

InUseDialog::InUseDialog(HWND window, SetupConfigCore& config, std::string path)
    : SetupDialog(config),
      icon_(window, kControlWarningIcon),
      explanation_(window, kControlText1),
      path_(window, kControlText2),
      advice_(window, kControlText3),
      retry_(window, kControlInUseRetry),
      cancel_(window, kControlInUseCancel),
      abort_(window, kControlInUseAbort),
      pathText_(std::move(path)) {}

bool InUseDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  SetCaption(window, "InUseDialogTitle");
  explanation_.SetText(Shown("InUseDialogText1"));
  // The path is set as given, not looked up as a text key, so no expansion applies to it.
  path_.SetText(pathText_);
  advice_.SetText(Shown("InUseDialogText2"));
  retry_.SetText(Shown("InUseDialogRetry"));
  cancel_.SetText(Shown("InUseDialogCancel"));
  abort_.SetText(Shown("InUseDialogAbort"));
  // LoadIcon with a null instance takes the system's shared warning icon.
  icon_.SetIcon(::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_WARNING)));
  CentreOnDesktop(window);
  return true;
}

bool InUseDialog::OnCommand(HWND window, int id, int) {
  switch (id) {
    case kControlInUseRetry: ::EndDialog(window, result::Retry); return true;
    // kControlInUseCancel has the same value as IDCANCEL (2), so Esc and the close button arrive
    // here and end the dialog as result::Cancel.
    case kControlInUseCancel: ::EndDialog(window, result::Cancel); return true;
    case kControlInUseAbort: ::EndDialog(window, result::Abort); return true;
    default: return false;
  }
}
