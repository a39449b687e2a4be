#pragma once
// Ties a C++ object to the window it serves, and carries a C++ failure out
// of a window or dialog procedure.
//
// The object is kept in the window's user data: bound when the window is
// created, forgotten when it is destroyed, so that no late message finds an
// object that is gone. A control with an object of its own (the installer's
// page picture) is bound the same way.
//
// No C++ exception may unwind through a procedure into the system. The
// procedure catches it and keeps it in a CallbackFailure; the code that ran
// the message loop rethrows it once the loop has come back.

#include <windows.h>

#include <exception>
#include <utility>

void BindObject(HWND window, void* object);
void ForgetObject(HWND window);
bool HasBoundObject(HWND window);

template <typename Object>
Object* BoundObject(HWND window) {
  return reinterpret_cast<Object*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
}

// One failure waiting to be rethrown. The first one kept wins: a failure
// that a first one brings about later (a dialog ended while it unwinds) is
// only its consequence.
class CallbackFailure {
public:
  void Keep(std::exception_ptr failure) {
    if (!failure_) failure_ = std::move(failure);
  }
  bool Pending() const { return static_cast<bool>(failure_); }
  // Rethrows the kept failure and forgets it; nothing when there is none.
  void RethrowAndForget();

private:
  std::exception_ptr failure_;
};
