#pragma once
// PageBitmap: the picture control (1040) on the left of the wizard pages.
// It shows the program's bitmap resource unless the script names a picture
// of its own (CustomDlgBitmap_Pathname), which is drawn at its natural size
// from the control's top-left corner, clipped by the control, never
// stretched. A picture that cannot be loaded leaves the resource bitmap in
// place, silently.
//
// The control is subclassed while the page is open: attach at OnInitDialog,
// detach at OnDestroy (or when the object goes, whichever comes first).

#include <windows.h>

#include <string>

#include "ui/picture.h"

class PageBitmap {
public:
  PageBitmap() = default;
  ~PageBitmap() { Detach(); }
  PageBitmap(const PageBitmap&) = delete;
  PageBitmap& operator=(const PageBitmap&) = delete;

  // `control` is the picture control; an empty path keeps the resource
  // bitmap.
  void Attach(HWND control, const std::string& path);
  void Detach();

  bool PictureLoaded() const { return loaded_; }

private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Paint(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  Picture picture_;
  bool loaded_ = false;
  WNDPROC previous_ = nullptr;
  std::string path_;
};
