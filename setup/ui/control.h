#pragma once
// Control: one child window of a dialog, bound by its resource id when the
// dialog's object is constructed, with the operations the pages need, each
// one window message or call. RichText adds the streaming of a text or RTF
// file into a rich edit control.

#include <windows.h>

#include <cstddef>
#include <string>

#include "support/screen_text.h"

class Control {
public:
  // Binds GetDlgItem(dialog, id); `staysEnabled` false disables it at once.
  Control(HWND dialog, int id, bool staysEnabled = true);

  HWND Handle() const { return window_; }

  void SetText(const std::string& text) const;
  // A text to read in its own code pages: shown as UTF-16.
  void SetText(const ScreenText& text) const;
  // The control's text, at most kMaxText characters.
  std::string GetText() const;
  int TextLength() const;
  void Show() const;
  void Hide() const;
  void Enable() const;
  void Disable() const;
  void Check() const;
  void Uncheck() const;
  bool IsChecked() const;
  // List boxes.
  void AddString(const std::string& text) const;
  // Selects the first item that begins with `text`, case-insensitive.
  void SelectString(const std::string& text) const;
  // The selected item's text cut to `bufferSize` - 1 characters; empty when
  // nothing is selected.
  std::string SelectedText(std::size_t bufferSize) const;
  void SetFocus() const;
  void SetIcon(HICON icon) const;

  static constexpr std::size_t kMaxText = 511;

private:
  HWND window_;
};

// The read-only rich edit control of the licence and readme pages.
class RichText : public Control {
public:
  using Control::Control;

  // Streams the file in with the EM_STREAMIN format (kStreamText or
  // kStreamRtf). A text file is read in `codePage` (the language's; the
  // system's when it names none or the system lacks it). A file that
  // cannot be opened leaves the control empty.
  void StreamFile(const std::string& path, int format, unsigned codePage) const;
};
