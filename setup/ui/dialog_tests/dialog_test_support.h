#pragma once
// Helpers of the dialog tests: a test package (a folder with Setup.ini and
// the language files, setup.zip in the current folder) loaded into a real
// SetupConfig; running a dialog on this thread while a second thread finds
// it and works it as a user would (reads its controls, presses its buttons,
// types, presses keys); and screenshots of a dialog.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/setup_config.h"
#include "scratch_folder.h"
#include "ui/dialog.h"

// The lines of a Setup.ini that switches every page on, with Pixora's
// names; tests add sections by passing their lines.
std::string DefaultScript(const std::string& extraLines = std::string());
// `script` with the line `from` replaced by `to`; the line must be there.
std::string ReplaceLine(std::string script, const std::string& from, const std::string& to);

class TestPackage {
public:
  // Writes Setup.ini (the given text), copies English.dat and Chinese.dat,
  // puts setup.zip into the folder and makes it the current folder.
  explicit TestPackage(const std::string& script = DefaultScript());
  ~TestPackage();

  const std::string& Folder() const { return folder_.Path(); }
  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    return folder_.WriteFile(name, bytes);
  }
  SetupConfig& Config() { return *config_; }

private:
  ScratchFolder folder_;
  std::string previousFolder_;
  std::unique_ptr<SetupConfig> config_;
};

// What the driver thread sees of a dialog.
std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);
std::string ClassOf(HWND window);
bool IsVisible(HWND dialog, int id);
bool IsEnabled(HWND dialog, int id);
bool IsChecked(HWND dialog, int id);
// The control's rectangle in the dialog's client coordinates.
RECT ControlRect(HWND dialog, HWND control);
// A dialog-unit rectangle in the dialog's pixels.
RECT DialogUnits(HWND dialog, int x, int y, int w, int h);
std::vector<std::string> ListItems(HWND dialog, int id);
int ListSelection(HWND dialog, int id);

// What the driver thread does to a dialog, as posted input.
void Press(HWND dialog, int id);  // a click on the button (BM_CLICK)
// The same click, handled before it returns; only for buttons that open no
// other dialog.
void PressAndWait(HWND dialog, int id);
void PostCommand(HWND dialog, int id);                        // a WM_COMMAND that no control sends
void PressKey(HWND dialog, WPARAM key);                       // Esc or Enter through the dialog manager
void CloseFromTitleBar(HWND dialog);                          // SC_CLOSE
void TypeInto(HWND dialog, int id, const std::string& text);  // replaces the edit's text
void SelectListItem(HWND dialog, int id, int index);          // as a user click: selection and LBN_SELCHANGE

// The visible dialog (class #32770) of `thread` that is on top of any other
// dialog of it and differs from `not`; null after the timeout.
HWND WaitForDialog(DWORD thread, HWND notThis = nullptr, int timeoutMs = 30000);
// Waits until `dialog` is gone.
bool WaitUntilGone(HWND dialog, int timeoutMs = 30000);

// The window that has the keyboard focus on `dialog`'s thread.
HWND FocusOf(HWND dialog);

// Runs RunDialog on this thread and fails the test if any dialog shows (one
// that does is closed); for dialogs that must end on their own.
int RunExpectingNoDialog(DialogFactory& factory, int resourceId, HWND parent);

// Runs RunDialog on this thread; `driver` runs on a second thread with the
// dialog once it shows. Returns RunDialog's result. A driver that does not
// end the dialog leaves the test hanging until its timeout ends it with
// WM_CLOSE posts; the failure is reported.
int RunDriven(DialogFactory& factory, int resourceId, HWND parent, const std::function<void(HWND)>& driver);

// Runs `body` on this thread while `driver` works the dialog it shows on a
// second thread; with no driver, fails the test if any dialog shows.
void RunWithDriver(const std::function<void()>& body, const std::function<void(HWND)>& driver);

// Saves what the screen shows of the dialog as a BMP file in the folder named
// by the environment variable SETUP_DIALOG_SHOTS, when it is set.
void SaveShot(HWND dialog, const std::string& name);
