/*
 * Shows the removal question and reports whether Yes was chosen. ConfirmDialog fills its captions
 * from UninstallTexts when it starts and maps each closing command to Yes or No. ConfirmRemoval
 * runs it modally from the kDialogConfirm resource.
 */
#include "uninstall/confirm_dialog.h"

#include "dialog_texts.h"
#include "support/dialog_base.h"
#include "uninstall_resources.h"

namespace {

class ConfirmDialog : public Dialog {
public:
  explicit ConfirmDialog(const UninstallTexts& texts) : texts_(texts) {}

  bool OnInitDialog(HWND window) override {
    SetText(window, texts_.Shown(texts_.title));
    // The application name is wrapped as it stands instead of going through Shown like the other
    // texts.
    SetControlText(window, kControlApplicationName, ScreenText(texts_.applicationName));
    SetControlText(window, kControlQuestion, texts_.Shown(texts_.question));
    SetControlText(window, IDYES, texts_.Shown(texts_.yes));
    SetControlText(window, IDNO, texts_.Shown(texts_.no));
    // Shown over whatever the user was doing: the setup program that
    // started it has ended by now.
    ::SetForegroundWindow(window);
    return true;
  }

  bool OnCommand(HWND window, int id, int) override {
    // IDCANCEL comes from Esc or the close box and ends the dialog as IDNO, so the only results
    // are IDYES and IDNO.
    if (id == IDYES || id == IDNO || id == IDCANCEL) {
      ::EndDialog(window, id == IDYES ? IDYES : IDNO);
      return true;
    }
    return false;
  }

private:
  const UninstallTexts& texts_;
};

}  // namespace

bool ConfirmRemoval(HINSTANCE instance, const UninstallTexts& texts) {
  ConfirmDialog dialog(texts);
  return RunDialog(dialog, kDialogConfirm, nullptr, instance) == IDYES;
}
