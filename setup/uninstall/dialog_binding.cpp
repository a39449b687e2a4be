/*
 * Runs a resource dialog modally with a C++ object bound to it. Procedure keeps the object in
 * DWLP_USER from WM_INITDIALOG on and routes messages through Handle to the virtual hooks. An
 * exception from a hook ends the dialog, and RunModal rethrows it.
 */
#include "dialog_binding.h"

INT_PTR ModalDialog::RunModal(HINSTANCE instance, int resourceId, HWND parent) {
  failure_ = nullptr;
  const INT_PTR result = ::DialogBoxParamA(instance, MAKEINTRESOURCEA(resourceId), parent, &ModalDialog::Procedure,
                                           reinterpret_cast<LPARAM>(this));
  // The exchange clears the stored failure, so it is rethrown only once.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  return result;
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) ::SetWindowLongPtrA(window, DWLP_USER, lParam);
  auto* dialog = reinterpret_cast<ModalDialog*>(::GetWindowLongPtrA(window, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG find no object and get the default handling.
  if (!dialog) return FALSE;
  INT_PTR handled = TRUE;
  try {
    handled = dialog->Handle(window, message, wParam, lParam);
  } catch (...) {
    dialog->failure_ = std::current_exception();
    ::EndDialog(window, -1);
  }
  // The object outlives its window: forget it so that no late message
  // reaches it.
  if (message == WM_DESTROY) ::SetWindowLongPtrA(window, DWLP_USER, 0);
  return handled;
}

INT_PTR ModalDialog::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(window);
      return TRUE;
    case WM_COMMAND:
      // Only the low word, the control or menu id, reaches OnCommand; the notification code is
      // dropped.
      return OnCommand(window, LOWORD(wParam)) ? TRUE : FALSE;
    default:
      return OnMessage(window, message, wParam, lParam) ? TRUE : FALSE;
  }
}

void SetText(HWND window, const std::string& text) { ::SetWindowTextA(window, text.c_str()); }

void SetControlText(HWND dialog, int id, const std::string& text) { ::SetDlgItemTextA(dialog, id, text.c_str()); }
