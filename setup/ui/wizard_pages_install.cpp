#include "ui/wizard_pages_install.h"

#include "core/config/setup_config_core.h"
#include "ui/exit_setup_dialog.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"
#include "ui/wizard_pages_intro.h"

namespace {

// Shows or hides a finish-page check box with its text and first state.
void PrepareCheckBox(const Control& box, bool shown, const ScreenText& text, bool checked) {
  if (!shown) {
    box.Hide();
    box.Uncheck();
    return;
  }
  box.Show();
  box.SetText(text);
  if (checked)
    box.Check();
  else
    box.Uncheck();
}

}  // namespace

ScreenText StartSummary(const ScreenText& folderLabel, const ScreenText& appDir, const ScreenText& groupLabel,
                        const ScreenText& programGroup) {
  ScreenText summary(folderLabel);
  summary.Append("\r\n  ", kSystemCodePage);
  summary.Append(appDir);
  summary.Append("\r\n\r\n", kSystemCodePage);
  summary.Append(groupLabel);
  summary.Append("\r\n  ", kSystemCodePage);
  summary.Append(programGroup);
  return summary;
}

StartDialog::StartDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      intro_(window, kControlText1),
      summaryLabel_(window, kControlText2),
      summary_(window, kControlEdit),
      back_(window, kControlBack),
      next_(window, kControlNext),
      cancel_(window, IDCANCEL) {}

bool StartDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  pageBitmap_.Attach(::GetDlgItem(window, kControlPageBitmap), Text("CustomDlgBitmap_Pathname"));
  SetCaption(window, "StartTitle");
  intro_.SetText(Shown("StartSText1"));
  summaryLabel_.SetText(Shown("StartSText2"));
  back_.SetText(Shown("StartBack"));
  next_.SetText(Shown("StartNext"));
  cancel_.SetText(Shown("StartCancel"));
  summary_.SetText(
      StartSummary(Shown("StartEText1"), Shown("AppDir"), Shown("StartEText2"), Shown("OutputProgramGroup")));
  CentreOnDesktop(window);
  return true;
}

bool StartDialog::OnCommand(HWND window, int id, int) { return EndPageOnButton(window, id, Config()); }

ProcessDialog::ProcessDialog(HWND window, SetupConfigCore& config, InstallWorkerStarter starter)
    : SetupDialog(config),
      starter_(std::move(starter)),
      status_(window, kControlStatusText),
      totalBar_(window, kControlTotalProgress),
      itemBar_(window, kControlItemProgress),
      cancel_(window, IDCANCEL) {}

bool ProcessDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  SetCaption(window, "ProcessTitle");
  cancel_.SetText(Shown("ProcessCancel"));
  if (!starter_) {
    // Nothing to install: the installation is over before it began.
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(command::InstallDone, 0), 0);
  } else if (!starter_(window, Config(), totalBar_.Handle(), itemBar_.Handle(), status_.Handle())) {
    // No worker: the dialog stays open without work; Cancel still leaves.
    return false;
  }
  CentreOnDesktop(window);
  return true;
}

bool ProcessDialog::OnCommand(HWND window, int id, int) {
  switch (id) {
    case command::InstallDone: ::EndDialog(window, result::Next); return true;
    case command::InstallAborted: ::EndDialog(window, result::InstallCancelled); return true;
    case command::InstallFailed: ::EndDialog(window, result::InstallFailed); return true;
    case IDCANCEL: {
      // The worker waits at its next row while the question is open.
      // Leaving also tells it to stop, so that it does not run on against
      // an installer that is closing; Resume lets it go on. Had it finished
      // its row before the question came, the answer still decides: Exit
      // Setup leaves, Resume lets the finish stand. The run is taken back
      // while the installer closes: it ends as a cancelled installation.
      // Exit Setup after the worker has kept its changes finds the run
      // complete: the page stays for its end, and the run is reported as
      // installed, never as cancelled.
      Config().SetPauseRequested(true);
      bool leaving = false;
      try {
        leaving = AskExit(window, Config()) && Config().RequestAbort();
      } catch (...) {
        Config().SetPauseRequested(false);
        throw;
      }
      Config().SetPauseRequested(false);
      if (leaving) ::EndDialog(window, result::InstallCancelled);
      return leaving;
    }
    default: return false;
  }
}

FinishDialog::FinishDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      finishedNote_(window, kControlText1),
      viewReadme_(window, kControlViewReadme),
      runApplication_(window, kControlRunApplication),
      closeHint_(window, kControlText2),
      back_(window, kControlBack),
      finish_(window, kControlFinish) {}

bool FinishDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  pageBitmap_.Attach(::GetDlgItem(window, kControlPageBitmap), Text("CustomDlgBitmap_Pathname"));
  SetCaption(window, "FinishTitle");
  finishedNote_.SetText(Shown("FinishText1"));
  // A complete installation that left rows out says so, and where the
  // list of them is.
  ScreenText text2 = Shown("FinishText2");
  const std::string& skipped = Config().SkippedItemsLog();
  if (!skipped.empty()) {
    text2.Append("\r\n\r\n", kSystemCodePage);
    text2.Append(Config().FormatScreenMessage(message::SkippedItems, skipped));
  }
  closeHint_.SetText(text2);
  back_.SetText(Shown("FinishBack"));
  finish_.SetText(Shown("FinishFinish"));
  PrepareCheckBox(viewReadme_, Config().ShowViewReadmeCheckBox(), Shown("FinishCheck1"),
                  Config().ViewReadmeCheckedAtFirst());
  PrepareCheckBox(runApplication_, Config().ShowRunApplicationCheckBox(), Shown("FinishCheck2"),
                  Config().RunApplicationCheckedAtFirst());
  // A dry run installed nothing to start or read: the boxes stay visible
  // for what the real run would offer, but cannot be ticked.
  if (Config().GetVariableBool("Imitation")) {
    for (const Control* box : {&viewReadme_, &runApplication_}) {
      box->Uncheck();
      box->Disable();
    }
  }
  CentreOnDesktop(window);
  return true;
}

bool FinishDialog::OnCommand(HWND window, int id, int) {
  if (id != kControlFinish) return false;
  Config().SetViewReadmeChosen(viewReadme_.IsChecked());
  Config().SetRunApplicationChosen(runApplication_.IsChecked());
  ::EndDialog(window, result::Next);
  return true;
}
