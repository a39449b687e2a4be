#pragma once
// The dialog base of the installer and the uninstaller: modal dialogs from
// the program's resources, each served by a C++ object for as long as its
// window lives. One shared dialog procedure finds the object and passes the
// dialog's messages to the virtual handlers below.
//
// Two ways to give the object:
// - a DialogFactory makes it on the heap when the system creates the window
//   (WM_INITDIALOG); it is deleted at WM_DESTROY, so it keeps nothing
//   between two showings;
// - a caller's own object is lent for one showing; it outlives the window
//   and is only forgotten at WM_DESTROY.
// Either way the object is forgotten before its OnDestroy runs, so no
// message that the destruction brings reaches it.
//
// No C++ exception may unwind through the dialog procedure into the system.
// The procedure catches whatever a handler throws, keeps it and ends the
// dialog; RunDialog then rethrows it to its caller. A failure in a nested
// dialog (a question over a page) thereby ends the inner dialog, is rethrown
// inside the outer dialog's handler, ends that one too, and so reaches
// whoever ran the outermost dialog.

#include <windows.h>

class Dialog {
public:
  Dialog() = default;
  virtual ~Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // True lets the system put the focus on the first tab stop; false means
  // the dialog has set the focus itself.
  virtual bool OnInitDialog(HWND window) = 0;
  // A WM_COMMAND. True when handled.
  virtual bool OnCommand(HWND window, int id, int notification) = 0;
  virtual bool OnNotify(HWND window, WPARAM wParam, LPARAM lParam) { return false; }
  virtual void OnDestroy(HWND window) {}
  virtual void OnTimer(HWND window, UINT_PTR timer) {}
  // A message from WM_USER up other than the dialog manager's own. By
  // default a command with the message's wParam halves. True when handled.
  virtual bool OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

class DialogFactory {
public:
  DialogFactory() = default;
  virtual ~DialogFactory() = default;
  DialogFactory(const DialogFactory&) = delete;
  DialogFactory& operator=(const DialogFactory&) = delete;

  // The new object of this factory's kind for the dialog window, on the heap.
  virtual Dialog* Create(HWND window) = 0;
};

// Runs the dialog resource `resourceId` of `module` (null: the program
// itself) modally over `parent` (may be null) and returns the code it ended
// with, or -1 when the system could not create it. Rethrows what a handler
// of the dialog threw.
int RunDialog(DialogFactory& factory, int resourceId, HWND parent, HINSTANCE module = nullptr);
// The same with an object of the caller's, which is not deleted.
int RunDialog(Dialog& object, int resourceId, HWND parent, HINSTANCE module = nullptr);
