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
  text_.SetText(Text("ReinstallDialogText"));
  yes_.SetText(Text("ReinstallDialogYes"));
  no_.SetText(Text("ReinstallDialogNo"));
  cancel_.SetText(Text("ReinstallDialogCancel"));
  CentreOnDesktop(window);
  return true;
}

bool ReinstallDialog::OnCommand(HWND window, int id, int) {
  switch (id) {
    case kControlReinstallYes: ::EndDialog(window, result::ReinstallYes); return true;
    case kControlReinstallNo: ::EndDialog(window, result::ReinstallNo); return true;
    case kControlReinstallCancel:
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
  explanation_.SetText(Text("InUseDialogText1"));
  path_.SetText(pathText_);
  advice_.SetText(Text("InUseDialogText2"));
  retry_.SetText(Text("InUseDialogRetry"));
  cancel_.SetText(Text("InUseDialogCancel"));
  abort_.SetText(Text("InUseDialogAbort"));
  icon_.SetIcon(::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_WARNING)));
  CentreOnDesktop(window);
  return true;
}

bool InUseDialog::OnCommand(HWND window, int id, int) {
  switch (id) {
    case kControlInUseRetry: ::EndDialog(window, result::Retry); return true;
    case kControlInUseCancel: ::EndDialog(window, result::Cancel); return true;
    case kControlInUseAbort: ::EndDialog(window, result::Abort); return true;
    default: return false;
  }
}
