/*
 * Creates a splash popup sized to its picture and paints that picture. Create loads the picture
 * first, because its pixel size sets the client area. It then enlarges the rectangle by the frame
 * and centres the window on the screen. OnPaint draws the picture at that same natural size.
 */
#include "ui/splash_window.h"

#include "ui/gdi_handles.h"

bool SplashWindow::Create(const char* className, HWND owner, HINSTANCE instance, const std::string& picturePath) {
  if (picture_.Load(picturePath) != S_OK) return false;

  const SIZE size = picture_.SizeInPixels();
  RECT frame{0, 0, size.cx, size.cy};
  ::AdjustWindowRectEx(&frame, WS_POPUP, FALSE, WS_EX_DLGMODALFRAME);
  const HWND window =
      ::CreateWindowExA(WS_EX_DLGMODALFRAME, className, "", WS_POPUP, frame.left, frame.top, frame.right - frame.left,
                        frame.bottom - frame.top, owner, nullptr, instance, this);
  if (!window) {
    // Dropping the picture when the window cannot be made leaves the object holding nothing.
    picture_.Release();
    return false;
  }

  RECT placed{};
  ::GetWindowRect(window, &placed);
  // The shift halves the spare width: a 1024-pixel screen and a 400-pixel window give x = 624 >> 1
  // = 312.
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - (placed.right - placed.left)) >> 1;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - (placed.bottom - placed.top)) >> 1;
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void SplashWindow::OnPaint() {
  PaintScope paint(Handle());
  const SIZE size = picture_.SizeInPixels();
  if (size.cx > 0 && size.cy > 0) {
    const RECT rect{0, 0, size.cx, size.cy};
    picture_.Render(paint.Get(), rect);
  }
}
