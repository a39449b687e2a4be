#pragma once
// The dialog framework of the installer. Every window the user sees apart
// from the main and splash windows is a modal dialog from a resource, run by
// RunDialog. A DialogFactory on the caller's stack makes the dialog's object
// when the system creates the window (WM_INITDIALOG); the object receives
// the dialog's messages through one shared dialog procedure and is deleted
// at WM_DESTROY, so it keeps nothing between two showings.
//
// No C++ exception may unwind through the dialog procedure into the system.
// The procedure catches whatever a dialog's handler throws, keeps it and
// ends the dialog; RunDialog then rethrows it to its caller. A failure in a
// nested dialog (the exit confirmation over a page) thereby ends the inner
// dialog, is rethrown inside the outer dialog's handler, ends that one too,
// and so reaches whoever ran the outermost dialog.

#include <windows.h>

class SetupConfigCore;

class Dialog {
public:
  explicit Dialog(SetupConfigCore& config) : config_(config) {}
  virtual ~Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // True lets the system put the focus on the first tab stop; false means
  // the dialog has set the focus itself.
  virtual bool OnInitDialog(HWND window) = 0;
  // A WM_COMMAND (or a message from WM_USER up, with its wParam halves).
  // True when handled.
  virtual bool OnCommand(HWND window, int id, int notification) = 0;
  virtual bool OnNotify(HWND window, WPARAM wParam, LPARAM lParam) = 0;
  virtual void OnDestroy(HWND window) {}
  virtual void OnTimer(HWND window, UINT_PTR timer) {}

protected:
  SetupConfigCore& Config() const { return config_; }

private:
  SetupConfigCore& config_;
};

class DialogFactory {
public:
  explicit DialogFactory(SetupConfigCore& config) : config_(config) {}
  virtual ~DialogFactory() = default;
  DialogFactory(const DialogFactory&) = delete;
  DialogFactory& operator=(const DialogFactory&) = delete;

  // The new object of this factory's kind for the dialog window, on the heap.
  virtual Dialog* Create(HWND window) = 0;

protected:
  SetupConfigCore& Config() const { return config_; }

private:
  SetupConfigCore& config_;
};

// The factory of a dialog class constructed as ConcreteDialog(window, config).
template <typename ConcreteDialog>
class DialogFactoryOf : public DialogFactory {
public:
  using DialogFactory::DialogFactory;
  Dialog* Create(HWND window) override { return new ConcreteDialog(window, Config()); }
};

// Runs the dialog resource `resourceId` of the program modally over
// `parent` (may be null) and returns the code it ended with, or -1 when the
// system could not create it. Rethrows what a handler of the dialog threw.
int RunDialog(DialogFactory& factory, int resourceId, HWND parent);

// Moves the window to the middle of the desktop without resizing or
// activating it.
void CentreOnDesktop(HWND window);

// The procedure shared by every dialog.
INT_PTR CALLBACK SharedDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
