/*
 * Subclasses a page's picture control so that a picture loaded from a path can replace what the
 * control draws. Attach binds the object to the control and swaps in Procedure, and Detach undoes
 * both. Procedure forwards everything but WM_PAINT to the saved procedure. Paint draws the picture
 * at its natural size and falls back to the old procedure when nothing usable is held.
 */
#include "ui/page_bitmap.h"

#include "support/window_binding.h"
#include "ui/gdi_handles.h"

void PageBitmap::Attach(HWND control, const std::string& path) {
  // Detaching first lets Attach be called again without leaving an earlier control subclassed.
  Detach();
  if (!control) return;
  window_ = control;
  // The binding is made before the procedure is swapped, so the first message Procedure sees can
  // already find the object.
  BindObject(control, this);
  previous_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PageBitmap::Procedure)));
  path_ = path;
  if (!path_.empty()) loaded_ = picture_.Load(path_) == S_OK;
}

void PageBitmap::Detach() {
  if (!window_) return;
  ForgetObject(window_);
  ::SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  if (loaded_) picture_.Release();
  loaded_ = false;
  window_ = nullptr;
  previous_ = nullptr;
}

LRESULT CALLBACK PageBitmap::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = BoundObject<PageBitmap>(window);
  // A message that arrives while no object is bound is swallowed with 0, not forwarded.
  if (!self) return 0;
  if (message == WM_PAINT) return self->Paint(message, wParam, lParam);
  return ::CallWindowProcA(self->previous_, window, message, wParam, lParam);
}

LRESULT PageBitmap::Paint(UINT message, WPARAM wParam, LPARAM lParam) {
  const SIZE size = loaded_ && !path_.empty() ? picture_.SizeInPixels() : SIZE{0, 0};
  // With no loaded picture, or a zero or negative size, painting is left to the previous
  // procedure.
  if (size.cx <= 0 || size.cy <= 0) return ::CallWindowProcA(previous_, window_, message, wParam, lParam);
  PaintScope paint(window_);
  const RECT natural{0, 0, size.cx, size.cy};
  picture_.Render(paint.Get(), natural);
  // Where a small picture leaves the control uncovered, the page's face
  // shows rather than what the control drew before.
  RECT client{};
  ::GetClientRect(window_, &client);
  ::ExcludeClipRect(paint.Get(), 0, 0, size.cx, size.cy);
  ::FillRect(paint.Get(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
  return 0;
}
