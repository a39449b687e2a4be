#pragma once
// Knows the pages of setup.exe's wizard by their controls, so that a program
// driving it from outside can walk Pixora's package in any language: which
// page a dialog is, which button moves on from it, and saving what the
// screen shows once a page is drawn.

#include <windows.h>

#include <string>

#include "installer_automation.h"

namespace setup_gui {

enum class WizardPage {
  Language,
  Welcome,
  License,
  Readme,
  UserInfo,
  TargetDirectory,
  ProgramGroup,
  IconOptions,
  Start,
  Progress,
  Finish,
  ExitConfirmation,
  Reinstall,
  Unknown,
};

// The page a dialog of setup.exe is, by the controls it has.
WizardPage IdentifyPage(HWND dialog);
// The language file's section of the page's texts ("" for Unknown).
const char* PageSection(WizardPage page);
// The button that moves on from the page (the licence page's Yes).
int ForwardButton(WizardPage page);

// The visible dialog of the run other than `previous` (a page that is
// going away), once there is exactly one; null after the timeout.
HWND WaitForNewDialog(const SetupRun& run, HWND previous, int timeoutMs = 30000);

// Presses `button` and waits until the dialog has gone.
bool PressAndWaitGone(HWND dialog, int button, int timeoutMs = 30000);

// The pixels of `rect` once two reads a moment apart agree (the window has
// been drawn), or the last read after the timeout.
ScreenPixels ReadSettledScreen(const RECT& rect, int timeoutMs = 3000);
RECT WholeScreen();

}  // namespace setup_gui
