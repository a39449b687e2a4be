/*
 * Maps a dialog of setup.exe to a wizard page by testing which control ids it holds. It also gives
 * each page's language-file section and forward button, so that a walker can press on and check
 * texts against the language file. WaitForNewDialog and PressAndWaitGone poll through WaitUntil
 * while one page replaces another. ReadSettledScreen rereads the screen until two reads agree.
 */
#include "product_wizard.h"

#include <vector>

#include "ui/res/dialog_resources.h"

namespace setup_gui {

namespace {

bool Has(HWND dialog, int id) { return ::GetDlgItem(dialog, id) != nullptr; }

}  // namespace

WizardPage IdentifyPage(HWND dialog) {
  // Most specific controls first: several pages share the edit, the list
  // and the text controls.
  if (Has(dialog, kControlFinish)) return WizardPage::Finish;
  if (Has(dialog, kControlTotalProgress)) return WizardPage::Progress;
  if (Has(dialog, kControlReinstallYes)) return WizardPage::Reinstall;
  if (Has(dialog, kControlExitSetup)) return WizardPage::ExitConfirmation;
  if (Has(dialog, kControlDesktopYes)) return WizardPage::IconOptions;
  if (Has(dialog, kControlBrowse)) return WizardPage::TargetDirectory;
  if (Has(dialog, kControlLicenseYes) && Has(dialog, kControlLicenseNo)) return WizardPage::License;
  // A list with a Back button is the program group page; a list without one is the language page.
  if (Has(dialog, kControlList)) return Has(dialog, kControlBack) ? WizardPage::ProgramGroup : WizardPage::Language;
  if (Has(dialog, kControlUserCompany)) return WizardPage::UserInfo;
  // The edit with a second text control is the start page, and the edit alone is the readme page,
  // so this test must come first.
  if (Has(dialog, kControlEdit) && Has(dialog, kControlText2)) return WizardPage::Start;
  if (Has(dialog, kControlEdit)) return WizardPage::Readme;
  if (Has(dialog, kControlText1) && Has(dialog, kControlNext)) return WizardPage::Welcome;
  return WizardPage::Unknown;
}

const char* PageSection(WizardPage page) {
  switch (page) {
    case WizardPage::Language: return "LANGUAGE_DIALOG";
    case WizardPage::Welcome: return "WELCOME_DIALOG";
    case WizardPage::License: return "LICENSE_DIALOG";
    case WizardPage::Readme: return "README_DIALOG";
    case WizardPage::UserInfo: return "USER_INFO_DIALOG";
    case WizardPage::TargetDirectory: return "TARGET_DIRECTORY_DIALOG";
    case WizardPage::ProgramGroup: return "PROGRAM_GROUP_DIALOG";
    case WizardPage::IconOptions: return "PROGRAM_ICON_OPTIONS_DIALOG";
    case WizardPage::Start: return "START_DIALOG";
    case WizardPage::Progress: return "PROCESS_DIALOG";
    case WizardPage::Finish: return "FINISH_DIALOG";
    case WizardPage::ExitConfirmation: return "EXIT_SETUP_DIALOG";
    case WizardPage::Reinstall: return "REINSTALL_DIALOG";
    case WizardPage::Unknown: break;
  }
  return "";
}

int ForwardButton(WizardPage page) {
  switch (page) {
    case WizardPage::License: return kControlLicenseYes;
    case WizardPage::Finish: return kControlFinish;
    case WizardPage::ExitConfirmation: return kControlResume;
    case WizardPage::Reinstall: return kControlReinstallNo;
    // Every other page, the progress page included, moves on with Next.
    default: return kControlNext;
  }
}

HWND WaitForNewDialog(const SetupRun& run, HWND previous, int timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        std::vector<HWND> dialogs;
        for (HWND dialog : run.Windows("#32770"))
          if (dialog != previous) dialogs.push_back(dialog);
        // Waits for exactly one dialog besides `previous`: none means the new page is not up yet,
        // and two would leave unclear which one is new.
        found = dialogs.size() == 1 ? dialogs.front() : nullptr;
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

bool PressAndWaitGone(HWND dialog, int button, int timeoutMs) {
  PressButton(dialog, button);
  // Gone means the handle no longer names a window; the result is false after the timeout.
  return WaitUntil([&] { return !::IsWindow(dialog); }, timeoutMs);
}

ScreenPixels ReadSettledScreen(const RECT& rect, int timeoutMs) {
  ScreenPixels shown = ReadScreen(rect);
  WaitUntil(
      [&] {
        // Each poll compares a read taken 100 ms later with the one before it; the first matching
        // pair ends the wait, and on timeout the latest read is returned.
        const ScreenPixels before = shown;
        ::Sleep(100);
        shown = ReadScreen(rect);
        return shown.values == before.values;
      },
      timeoutMs);
  return shown;
}

RECT WholeScreen() { return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace setup_gui
