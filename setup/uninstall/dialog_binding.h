#pragma once
// The uninstaller's dialogs: modal dialogs from resources, each bound to a
// C++ object for as long as its window lives. The object is captured at
// WM_INITDIALOG and forgotten at WM_DESTROY; no exception may unwind into
// the system, so the procedure catches it, ends the dialog and RunModal
// rethrows it to the caller.

#include <windows.h>

#include <exception>
#include <utility>
#include <string>

class ModalDialog {
public:
  ModalDialog() = default;
  virtual ~ModalDialog() = default;
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // The result passed to EndDialog, or -1 when the dialog could not be made.
  INT_PTR RunModal(HINSTANCE instance, int resourceId, HWND parent);

protected:
  virtual void OnInit(HWND window) = 0;
  // True when handled.
  virtual bool OnCommand(HWND window, int id) = 0;
  virtual bool OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) { return false; }

  void End(HWND window, INT_PTR result) { ::EndDialog(window, result); }

private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::exception_ptr failure_;
};

// Narrow texts for controls and captions (the installer's texts are in the
// system's code page).
void SetText(HWND window, const std::string& text);
void SetControlText(HWND dialog, int id, const std::string& text);
