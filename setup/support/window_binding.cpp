/*
 * Stores a window's object pointer in its user-data slot, and rethrows a kept callback failure
 * once, after clearing it.
 */
#include "support/window_binding.h"

#include <utility>

void BindObject(HWND window, void* object) {
  ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

void ForgetObject(HWND window) { BindObject(window, nullptr); }

bool HasBoundObject(HWND window) { return ::GetWindowLongPtrA(window, GWLP_USERDATA) != 0; }

void CallbackFailure::RethrowAndForget() {
  if (!failure_) return;
  std::rethrow_exception(std::exchange(failure_, nullptr));
}
