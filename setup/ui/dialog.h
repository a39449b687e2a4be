#pragma once
// The installer's use of the shared dialog base: every window the user sees
// apart from the main and splash windows is a modal dialog from a resource,
// run by RunDialog, whose object is made with the installer's configuration
// when the system creates the window.

#include <windows.h>

#include "support/dialog_base.h"

class SetupConfigCore;

// The factory of a dialog class constructed as ConcreteDialog(window, config).
template <typename ConcreteDialog>
class DialogFactoryOf : public DialogFactory {
public:
  explicit DialogFactoryOf(SetupConfigCore& config) : config_(config) {}
  Dialog* Create(HWND window) override { return new ConcreteDialog(window, config_); }

private:
  SetupConfigCore& config_;
};

// Moves the window to the middle of the desktop without resizing or
// activating it.
void CentreOnDesktop(HWND window);
