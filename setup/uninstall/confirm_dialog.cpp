#include "uninstall/confirm_dialog.h"

#include "dialog_binding.h"
#include "uninstall_resources.h"

namespace {

class ConfirmDialog : public ModalDialog {
public:
  explicit ConfirmDialog(const UninstallTexts& texts) : texts_(texts) {}

protected:
  void OnInit(HWND window) override {
    SetText(window, texts_.title);
    SetControlText(window, kControlApplicationName, texts_.applicationName);
    SetControlText(window, kControlQuestion, texts_.question);
    SetControlText(window, IDYES, texts_.yes);
    SetControlText(window, IDNO, texts_.no);
    // Shown over whatever the user was doing: the setup program that
    // started it has ended by now.
    ::SetForegroundWindow(window);
  }

  bool OnCommand(HWND window, int id) override {
    if (id == IDYES || id == IDNO || id == IDCANCEL) {
      End(window, id == IDYES ? IDYES : IDNO);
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
  return dialog.RunModal(instance, kDialogConfirm, nullptr) == IDYES;
}
