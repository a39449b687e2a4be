#include "ui/dialog.h"

#include <exception>
#include <memory>

#include "ui/dialog_rules.h"

namespace {

// Per thread: the file-in-use prompt runs its modal loop on the
// installation thread while the pages run theirs on the user-interface
// thread.
thread_local std::exception_ptr pendingFailure;

Dialog* ObjectOf(HWND window) { return reinterpret_cast<Dialog*>(::GetWindowLongPtrA(window, GWLP_USERDATA)); }

void Attach(HWND window, Dialog* object) {
  ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

void KeepFailure(HWND window, std::exception_ptr failure) {
  if (!pendingFailure) pendingFailure = failure;
  ::EndDialog(window, -1);
}

INT_PTR InitDialog(HWND window, LPARAM lParam) {
  auto* factory = reinterpret_cast<DialogFactory*>(lParam);
  if (!factory) {
    ::EndDialog(window, -1);
    return FALSE;
  }
  Dialog* object = factory->Create(window);
  Attach(window, object);
  return object->OnInitDialog(window) ? TRUE : FALSE;
}

void DestroyDialog(HWND window, Dialog* object) {
  // Deleted and forgotten whatever OnDestroy does.
  std::unique_ptr<Dialog> owned(object);
  Attach(window, nullptr);
  owned->OnDestroy(window);
}

// The dialog manager's own messages live at WM_USER and just above it; they
// are not commands, and DM_SETDEFID carries a button id that must not be
// taken for a click of that button.
bool IsDialogManagerMessage(UINT message) {
  return message == DM_GETDEFID || message == DM_SETDEFID || message == DM_REPOSITION;
}

INT_PTR Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return InitDialog(window, lParam);
  Dialog* object = ObjectOf(window);
  if (!object) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return object->OnCommand(window, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY:
      return object->OnNotify(window, wParam, lParam) ? TRUE : FALSE;
    case WM_TIMER:
      object->OnTimer(window, wParam);
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      // A static control with an object of its own (the page picture)
      // answers for itself.
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (control && ::GetWindowLongPtrA(control, GWLP_USERDATA) != 0)
        return static_cast<INT_PTR>(::SendMessageA(control, message, wParam, lParam));
      return FALSE;
    }
    case WM_DESTROY:
      DestroyDialog(window, object);
      return FALSE;
    default:
      break;
  }
  if (message >= WM_USER && !IsDialogManagerMessage(message))
    return object->OnCommand(window, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK SharedDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return Dispatch(window, message, wParam, lParam);
  } catch (...) {
    KeepFailure(window, std::current_exception());
    // An object whose destruction threw is gone already; one that exists
    // is deleted at WM_DESTROY, which EndDialog brings.
    return FALSE;
  }
}

int RunDialog(DialogFactory& factory, int resourceId, HWND parent) {
  const INT_PTR result = ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId), parent,
                                           &SharedDialogProcedure, reinterpret_cast<LPARAM>(&factory));
  if (pendingFailure) {
    std::exception_ptr failure = pendingFailure;
    pendingFailure = nullptr;
    std::rethrow_exception(failure);
  }
  return static_cast<int>(result);
}

void CentreOnDesktop(HWND window) {
  RECT desktop{};
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  RECT frame{};
  ::GetWindowRect(window, &frame);
  const DialogPoint at = CentredPosition({desktop.left, desktop.top, desktop.right, desktop.bottom},
                                         frame.right - frame.left, frame.bottom - frame.top);
  ::SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
