#include "support/dialog_base.h"

#include <memory>

#include "support/window_binding.h"

namespace {

// Per thread: the installer's file-in-use prompt runs its modal loop on the
// installation thread while the pages run theirs on the user-interface
// thread.
thread_local CallbackFailure pendingFailure;

// What the dialog procedure receives at WM_INITDIALOG.
struct Opening {
  DialogFactory* factory = nullptr;
  Dialog* lent = nullptr;
};

// The object bound to a dialog window, and whether the window owns it.
struct Binding {
  Dialog* object = nullptr;
  bool owned = false;
};

Binding* BindingOf(HWND window) { return BoundObject<Binding>(window); }

void KeepFailure(HWND window, std::exception_ptr failure) {
  pendingFailure.Keep(std::move(failure));
  ::EndDialog(window, -1);
}

INT_PTR InitDialog(HWND window, LPARAM lParam) {
  const auto* opening = reinterpret_cast<const Opening*>(lParam);
  if (!opening || (!opening->factory && !opening->lent)) {
    ::EndDialog(window, -1);
    return FALSE;
  }
  auto binding = std::make_unique<Binding>();
  std::unique_ptr<Dialog> made;
  if (opening->lent) {
    binding->object = opening->lent;
  } else {
    made.reset(opening->factory->Create(window));
    binding->object = made.get();
    binding->owned = true;
  }
  Dialog* object = binding->object;
  BindObject(window, binding.release());
  made.release();
  return object->OnInitDialog(window) ? TRUE : FALSE;
}

void DestroyDialog(HWND window, Binding* bound) {
  // Forgotten, and deleted when the window owns it, whatever OnDestroy does.
  const std::unique_ptr<Binding> binding(bound);
  ForgetObject(window);
  std::unique_ptr<Dialog> owned(binding->owned ? binding->object : nullptr);
  binding->object->OnDestroy(window);
}

// The dialog manager's own messages live at WM_USER and just above it; they
// are not commands, and DM_SETDEFID carries a button id that must not be
// taken for a click of that button.
bool IsDialogManagerMessage(UINT message) {
  return message == DM_GETDEFID || message == DM_SETDEFID || message == DM_REPOSITION;
}

INT_PTR Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return InitDialog(window, lParam);
  Binding* binding = BindingOf(window);
  if (!binding) return FALSE;
  Dialog* object = binding->object;
  switch (message) {
    case WM_COMMAND: return object->OnCommand(window, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY: return object->OnNotify(window, wParam, lParam) ? TRUE : FALSE;
    case WM_TIMER: object->OnTimer(window, wParam); return TRUE;
    case WM_CTLCOLORSTATIC: {
      // A static control with an object of its own answers for itself.
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (control && HasBoundObject(control))
        return static_cast<INT_PTR>(::SendMessageA(control, message, wParam, lParam));
      return FALSE;
    }
    case WM_DESTROY: DestroyDialog(window, binding); return FALSE;
    default: break;
  }
  if (message >= WM_USER && !IsDialogManagerMessage(message))
    return object->OnUserMessage(window, message, wParam, lParam) ? TRUE : FALSE;
  return FALSE;
}

INT_PTR CALLBACK SharedDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return Dispatch(window, message, wParam, lParam);
  } catch (...) {
    KeepFailure(window, std::current_exception());
    // An object whose destruction threw is forgotten already; one that is
    // still bound is forgotten at WM_DESTROY, which EndDialog brings.
    return FALSE;
  }
}

int Run(const Opening& opening, int resourceId, HWND parent, HINSTANCE module) {
  if (!module) module = ::GetModuleHandleA(nullptr);
  // A Unicode dialog: texts set with the wide functions keep every
  // character, whatever the system's code page.
  const INT_PTR result = ::DialogBoxParamW(module, MAKEINTRESOURCEW(resourceId), parent, &SharedDialogProcedure,
                                           reinterpret_cast<LPARAM>(&opening));
  pendingFailure.RethrowAndForget();
  return static_cast<int>(result);
}

}  // namespace

bool Dialog::OnUserMessage(HWND window, UINT, WPARAM wParam, LPARAM) {
  return OnCommand(window, LOWORD(wParam), HIWORD(wParam));
}

int RunDialog(DialogFactory& factory, int resourceId, HWND parent, HINSTANCE module) {
  return Run(Opening{&factory, nullptr}, resourceId, parent, module);
}

int RunDialog(Dialog& object, int resourceId, HWND parent, HINSTANCE module) {
  return Run(Opening{nullptr, &object}, resourceId, parent, module);
}
