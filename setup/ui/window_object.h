#pragma once
// WindowObject: the base of the installer's own top-level windows (the main
// window and the splash window). One shared window procedure finds the
// object of a window and passes its messages to the virtual handlers below.
//
// Binding: the object is the creation parameter of CreateWindowEx. It is
// attached at WM_NCCREATE, so every later message of the creation finds it,
// asked to keep the window at WM_CREATE, and detached at WM_DESTROY, before
// its OnDestroy runs; with no object attached a message gets the system's
// default handling.
//
// No C++ exception may unwind through the window procedure into the system.
// The procedure catches whatever a handler throws, keeps the first such
// failure and posts a quit message, so that every message loop, modal ones
// included, comes back to the program's own loop, which calls
// RethrowWindowFailure to carry the failure on to the top-level report.

#include <windows.h>

#include <exception>

class WindowObject {
public:
  WindowObject() = default;
  // Kills the timer when one runs and destroys the window when there is one.
  virtual ~WindowObject();
  WindowObject(const WindowObject&) = delete;
  WindowObject& operator=(const WindowObject&) = delete;

  HWND Handle() const { return window_; }

  // True keeps the window; false makes its creation fail.
  virtual bool OnCreate() { return true; }
  virtual void OnDestroy() { window_ = nullptr; }
  // The client area's new size in pixels.
  virtual void OnSize(int, int) {}
  virtual void OnEraseBackground() {}
  virtual void OnPaint() {}
  // A WM_COMMAND id, or the number of any message from WM_USER up.
  virtual void OnCommand(UINT, WPARAM, LPARAM) {}
  virtual void OnNotify(WPARAM, LPARAM) {}
  virtual void OnTimer() {}

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
  // Stops the window's messages from reaching this object. A derived
  // destructor calls it first, so that no message arriving while its members
  // are torn down runs a handler of a half-destroyed object.
  void Unbind();

  UINT_PTR timer_ = 0;

private:
  static LRESULT Dispatch(WindowObject* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
};

// Registers a window class of the shared procedure with the arrow cursor,
// background brush value 1 and the given icons (may be null). A class that
// this process has already registered is reused. Throws WinException
// "RegisterClassEx" when the system refuses.
ATOM RegisterWindowClass(HINSTANCE instance, const char* className, HICON largeIcon, HICON smallIcon);

// The first failure a window handler threw on this thread since the last
// call, rethrown; nothing when there was none.
void RethrowWindowFailure();
// Whether a failure is waiting to be rethrown.
bool WindowFailurePending();
