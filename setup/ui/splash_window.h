#pragma once
// SplashWindow: a popup with a dialog frame that shows one picture at its
// natural size, centred on the screen, before the wizard begins.

#include <windows.h>

#include <string>

#include "ui/picture.h"
#include "ui/window_object.h"

class SplashWindow : public WindowObject {
public:
  // Loads the picture and creates the (hidden) window around it, owned by
  // `owner`. False when the picture cannot be loaded or the window cannot be
  // made; then there is no splash.
  bool Create(const char* className, HWND owner, HINSTANCE instance, const std::string& picturePath);

  void OnPaint() override;

private:
  Picture picture_;
};
