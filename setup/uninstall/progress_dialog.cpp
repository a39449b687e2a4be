#include "uninstall/progress_dialog.h"

#include <commctrl.h>

#include "dialog_texts.h"
#include "support/dialog_base.h"
#include "uninstall_resources.h"

namespace {

// One step per posted message: the window repaints and answers between
// steps, and the shared-file question can come up as a modal dialog of
// this same thread.
constexpr UINT kRunStepMessage = WM_APP + 1;

HWND shownWindow = nullptr;

class ProgressDialog : public Dialog {
public:
  ProgressDialog(const UninstallTexts& texts, PlanRunner& runner) : texts_(texts), runner_(runner) {}

  bool OnInitDialog(HWND window) override {
    shownWindow = window;
    SetText(window, texts_.Shown(texts_.title));
    SetControlText(window, kControlStatus, texts_.Shown(texts_.removing));
    // A removal half done cannot be taken back (shared counts would be
    // released twice by a second run): the button waits for the end.
    SetControlText(window, kControlCloseOrCancel, texts_.Shown(texts_.cancel));
    ::EnableWindow(::GetDlgItem(window, kControlCloseOrCancel), FALSE);
    const HWND bar = ::GetDlgItem(window, kControlBar);
    ::SendMessageA(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(runner_.StepCount()));
    ::SendMessageA(bar, PBM_SETSTEP, 1, 0);
    // The steps follow each other as posted messages, which come before
    // painting: show and paint the window now, and again after each step.
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    ::UpdateWindow(window);
    ::PostMessageA(window, kRunStepMessage, 0, 0);
    return true;
  }

  bool OnCommand(HWND window, int id, int) override {
    if ((id == kControlCloseOrCancel || id == IDCANCEL || id == IDOK) && finished_) {
      ::EndDialog(window, IDOK);
      return true;
    }
    return id == IDCANCEL || id == IDOK;
  }

  void OnDestroy(HWND) override { shownWindow = nullptr; }

  bool OnUserMessage(HWND window, UINT message, WPARAM, LPARAM) override {
    if (message != kRunStepMessage) return false;
    if (runner_.Finished()) {
      ShowEnd(window);
    } else {
      SetControlText(window, kControlItem, ScreenText(DescribeStep(runner_.NextStep())));
      ::UpdateWindow(window);
      runner_.RunNextStep();
      ::SendDlgItemMessageA(window, kControlBar, PBM_STEPIT, 0, 0);
      ::PostMessageA(window, kRunStepMessage, 0, 0);
    }
    return true;
  }

private:
  void ShowEnd(HWND window) {
    finished_ = true;
    SetControlText(window, kControlStatus, texts_.Shown(runner_.LeftSomething() ? texts_.notAll : texts_.done));
    SetControlText(window, kControlItem, ScreenText());
    SetControlText(window, kControlCloseOrCancel, texts_.Shown(texts_.close));
    const HWND button = ::GetDlgItem(window, kControlCloseOrCancel);
    ::EnableWindow(button, TRUE);
    ::SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
  }

  const UninstallTexts& texts_;
  PlanRunner& runner_;
  bool finished_ = false;
};

}  // namespace

void RunRemovalWithProgress(HINSTANCE instance, const UninstallTexts& texts, PlanRunner& runner) {
  ProgressDialog dialog(texts, runner);
  RunDialog(dialog, kDialogProgress, nullptr, instance);
}

HWND ProgressWindow() { return shownWindow; }
