/*
 * Carries out the shared window procedure, the per-thread failure record and class registration
 * declared for WindowObject. Procedure sets the object's handle at WM_NCCREATE, looks the object
 * up for each later message, and calls Dispatch inside a catch-all. Dispatch picks one virtual
 * handler per message and returns the answer the system expects for that message. The destructor
 * and Unbind remove the binding before the window goes, so no later message reaches the object.
 */
#include "ui/window_object.h"

#include "support/win_exception.h"
#include "support/window_binding.h"

namespace {

// Per thread, because each thread's windows are served by its own loop.
thread_local CallbackFailure pendingFailure;

WindowObject* ObjectOf(HWND window) { return BoundObject<WindowObject>(window); }

void KeepFailure(std::exception_ptr failure) {
  // The quit code -1 sends every message loop back out, and the tests recognise the failure by
  // that code.
  pendingFailure.Keep(std::move(failure));
  ::PostQuitMessage(-1);
}

}  // namespace

WindowObject::~WindowObject() {
  if (!window_) return;
  // Unbound first, so the messages of DestroyWindow find no object and get default handling.
  Unbind();
  if (timer_) ::KillTimer(window_, timer_);
  timer_ = 0;
  // Detached above, so the destruction's messages only get default handling.
  ::DestroyWindow(window_);
  window_ = nullptr;
}

void WindowObject::Unbind() {
  // Forgets the binding only while the window still points at this object.
  if (window_ && ObjectOf(window_) == this) ForgetObject(window_);
}

LRESULT CALLBACK WindowObject::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // A window created without an object stays unbound, and each of its messages goes to
    // DefWindowProcA.
    auto* object = creation ? static_cast<WindowObject*>(creation->lpCreateParams) : nullptr;
    if (object) {
      object->window_ = window;
      BindObject(window, object);
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
  }

  WindowObject* object = ObjectOf(window);
  if (!object) return ::DefWindowProcA(window, message, wParam, lParam);
  try {
    return Dispatch(object, window, message, wParam, lParam);
  } catch (...) {
    KeepFailure(std::current_exception());
    // A window whose creation threw is not kept.
    if (message == WM_CREATE) {
      ForgetObject(window);
      object->window_ = nullptr;
      return -1;
    }
    return 0;
  }
}

LRESULT WindowObject::Dispatch(WindowObject* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (object->OnCreate()) return 0;
      ForgetObject(window);
      object->window_ = nullptr;
      return -1;
    case WM_DESTROY:
      ForgetObject(window);
      object->OnDestroy();
      return 0;
    // The low and high words of lParam are the new client width and height.
    case WM_SIZE: object->OnSize(LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_PAINT: object->OnPaint(); return 0;
    // Answering 1 tells the system the background is erased, so no default erase with the class
    // brush follows.
    case WM_ERASEBKGND: object->OnEraseBackground(); return 1;
    case WM_NOTIFY: object->OnNotify(wParam, lParam); return 0;
    // Only the control or menu id is passed on; the notification code and lParam arrive as 0.
    case WM_COMMAND: object->OnCommand(LOWORD(wParam), 0, 0); return 0;
    case WM_TIMER: object->OnTimer(); return 0;
    default: break;
  }
  // The main window's commands and the dialogs' results arrive as message
  // numbers of their own.
  if (message >= WM_USER) {
    object->OnCommand(message, 0, 0);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

ATOM RegisterWindowClass(HINSTANCE instance, const char* className, HICON largeIcon, HICON smallIcon) {
  WNDCLASSEXA description{};
  description.cbSize = sizeof description;
  // Redraws the whole window whenever its width or height changes.
  description.style = CS_HREDRAW | CS_VREDRAW;
  description.lpfnWndProc = &WindowObject::Procedure;
  description.hInstance = instance;
  description.hIcon = largeIcon;
  description.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  description.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(1));
  description.lpszClassName = className;
  description.hIconSm = smallIcon;
  const ATOM atom = ::RegisterClassExA(&description);
  if (atom) return atom;
  // The name is taken already: the class is reused only when GetClassInfoExA finds it with this
  // same procedure.
  if (::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    const ATOM found = static_cast<ATOM>(::GetClassInfoExA(instance, className, &existing));
    if (found && existing.lpfnWndProc == &WindowObject::Procedure) return found;
    ::SetLastError(ERROR_CLASS_ALREADY_EXISTS);
  }
  throw WinException("RegisterClassEx");
}

void RethrowWindowFailure() { pendingFailure.RethrowAndForget(); }

bool WindowFailurePending() { return pendingFailure.Pending(); }
