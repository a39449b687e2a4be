#pragma once
// SetupDialog: the base of every concrete dialog of the installer. Its
// OnInitDialog gives the dialog and all of its controls fonts of the current
// language's character set (CHARSET of the language file), made anew for
// every dialog that opens and deleted with its object. It also reads texts
// and settings from SetupConfig for the dialogs built on it.

#include <windows.h>

#include <string>

#include "ui/dialog.h"
#include "support/screen_text.h"
#include "ui/gdi_handles.h"

class SetupConfigCore;

class SetupDialog : public Dialog {
public:
  explicit SetupDialog(SetupConfigCore& config) : config_(config) {}

  // Applies the fonts; every concrete dialog calls it first.
  bool OnInitDialog(HWND window) override;
  // No dialog of the installer answers notifications.
  bool OnNotify(HWND, WPARAM, LPARAM) override { return false; }

  HFONT DialogFont() const { return dialogFont_.Get(); }
  HFONT ControlFont() const { return controlFont_.Get(); }

protected:
  SetupConfigCore& Config() const { return config_; }
  // The value of a text key or setting, references expanded.
  std::string Text(const char* key) const;
  // The same, to be shown: each part in the code page it was written in.
  ScreenText Shown(const char* key) const;
  void SetCaption(HWND window, const char* key) const;

private:
  SetupConfigCore& config_;
  // Members go in reverse order: the control font is deleted first.
  UniqueFont dialogFont_;
  UniqueFont controlFont_;
};

// A stock font's description with another character set.
LOGFONTA StockFontWithCharset(int stockObject, BYTE charset);
