/*
 * Handlers for the first five wizard pages. Each constructor binds its controls by dialog id. Each
 * OnInitDialog runs the base setup first, fills the controls with texts from the configuration,
 * attaches the page bitmap on pages that have one, and centres the window. The language page may
 * switch the configuration to another language before it ends. The licence and readme pages stream
 * a file into their rich text. Welcome, readme and user-info leave through EndPageOnButton;
 * language and licence handle their buttons themselves.
 */
#include "ui/wizard_pages_intro.h"

#include <string>

#include "core/config/setup_config_core.h"
#include "ui/dialog_rules.h"
#include "ui/exit_setup_dialog.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"

namespace {

// The list entry the language page reads back: at most 511 characters.
constexpr std::size_t kLanguageNameBuffer = 512;

}  // namespace

// Next and Back end the page at once with their result codes. Cancel returns whatever ConfirmExit
// reports, so the page closes or stays as that question decides.
bool EndPageOnButton(HWND window, int id, SetupConfigCore& config) {
  switch (id) {
    case kControlNext: ::EndDialog(window, result::Next); return true;
    case kControlBack: ::EndDialog(window, result::Back); return true;
    case IDCANCEL: return ConfirmExit(window, config);
    default: return false;
  }
}

LanguageDialog::LanguageDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      intro_(window, kControlText1),
      list_(window, kControlList),
      next_(window, kControlNext),
      cancel_(window, IDCANCEL) {}

// Runs the base setup before any control is touched, and every other page here does the same.
bool LanguageDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  pageBitmap_.Attach(::GetDlgItem(window, kControlPageBitmap), Text("CustomDlgBitmap_Pathname"));
  SetCaption(window, "LanguageTitle");
  intro_.SetText(Shown("LanguageText1"));
  next_.SetText(Shown("LanguageNext"));
  cancel_.SetText(Shown("LanguageCancel"));
  // A language whose code page this system cannot convert would show
  // unreadable pages: it is not offered. The current one always is.
  const std::string current = Text("DefaultSetupLanguage");
  std::string name;
  // Walks language indices from 0 until GetLanguageName reports false. The current language
  // bypasses the LanguageCanBeShown check, so the selection below can still find it.
  for (std::size_t i = 0; Config().GetLanguageName(i, name); ++i)
    if (name == current || Config().LanguageCanBeShown(name)) list_.AddString(name);
  list_.SelectString(current);
  CentreOnDesktop(window);
  return true;
}

bool LanguageDialog::OnCommand(HWND window, int id, int) {
  if (id == kControlNext) {
    // With nothing selected there is no language to switch to: the current
    // one stays.
    const std::string chosen = list_.SelectedText(kLanguageNameBuffer);
    // Picking the language already in use skips SelectLanguage, so nothing is reloaded and the
    // page just moves on.
    if (!chosen.empty() && chosen != Config().GetVariable("DefaultSetupLanguage")) {
      Config().SelectLanguage(chosen);
      // A problem reported by the newly selected language file leaves the handler as a
      // LanguageFileRefused exception instead of ending the page. Any caller must be ready for
      // that throw.
      const std::string problem = Config().LanguageFileProblem();
      if (!problem.empty()) throw LanguageFileRefused(problem);
    }
    ::EndDialog(window, result::Next);
    return true;
  }
  if (id == IDCANCEL) return ConfirmExit(window, Config());
  return false;
}

// The four texts are only display; the buttons are the only input the page reads.
WelcomeDialog::WelcomeDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      greeting_(window, kControlText1),
      closeOthersNote_(window, kControlText2),
      buttonsHint_(window, kControlText3),
      copyrightNote_(window, kControlText4),
      back_(window, kControlBack),
      next_(window, kControlNext),
      cancel_(window, IDCANCEL) {}

bool WelcomeDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  pageBitmap_.Attach(::GetDlgItem(window, kControlPageBitmap), Text("CustomDlgBitmap_Pathname"));
  SetCaption(window, "WelcomeTitle");
  greeting_.SetText(Shown("WelcomeText1"));
  closeOthersNote_.SetText(Shown("WelcomeText2"));
  buttonsHint_.SetText(Shown("WelcomeText3"));
  copyrightNote_.SetText(Shown("WelcomeText4"));
  back_.SetText(Shown("WelcomeBack"));
  next_.SetText(Shown("WelcomeNext"));
  cancel_.SetText(Shown("WelcomeCancel"));
  CentreOnDesktop(window);
  // Without the language page there is no page before this one.
  if (!Config().GetVariableBool("DlgLanguageDialog")) back_.Hide();
  return true;
}

bool WelcomeDialog::OnCommand(HWND window, int id, int) { return EndPageOnButton(window, id, Config()); }

LicenseDialog::LicenseDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      intro_(window, kControlText1),
      license_(window, kControlEdit),
      acceptQuestion_(window, kControlText2),
      back_(window, kControlBack),
      yes_(window, kControlLicenseYes),
      no_(window, kControlLicenseNo) {}

bool LicenseDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  SetCaption(window, "LicenseTitle");
  intro_.SetText(Shown("LicenseText1"));
  acceptQuestion_.SetText(Shown("LicenseText2"));
  back_.SetText(Shown("LicenseBack"));
  yes_.SetText(Shown("LicenseYes"));
  no_.SetText(Shown("LicenseNo"));
  // The path is passed both to StreamFormatFor and to StreamFile, together with the code page of
  // the current language.
  const std::string path = Text("License_Pathname");
  license_.StreamFile(path, StreamFormatFor(path), Config().LanguageCodePage());
  // Focus is set by hand because returning false below stops the system from choosing a focus
  // control itself.
  license_.SetFocus();
  CentreOnDesktop(window);
  // The focus stays in the licence text.
  return false;
}

bool LicenseDialog::OnCommand(HWND window, int id, int) {
  switch (id) {
    // Yes is the only way forward from this page, and it reports result::Next just as Next does on
    // the other pages.
    case kControlLicenseYes: ::EndDialog(window, result::Next); return true;
    case kControlBack: ::EndDialog(window, result::Back); return true;
    // No and Cancel take the same path. If the user resumes, the licence page stays open with
    // nothing ended.
    case kControlLicenseNo:
    case IDCANCEL:
      // Declining asks whether to leave; Resume comes back to the licence.
      return ConfirmExit(window, Config());
    default: return false;
  }
}

ReadmeDialog::ReadmeDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      intro_(window, kControlText1),
      readme_(window, kControlEdit),
      back_(window, kControlBack),
      next_(window, kControlNext),
      cancel_(window, IDCANCEL) {}

bool ReadmeDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  SetCaption(window, "ReadmeTitle");
  intro_.SetText(Shown("ReadmeText1"));
  back_.SetText(Shown("ReadmeBack"));
  next_.SetText(Shown("ReadmeNext"));
  cancel_.SetText(Shown("ReadmeCancel"));
  // Loaded like the licence text: the format comes from the path and the text uses the current
  // language's code page.
  const std::string path = Text("Readme_Pathname");
  readme_.StreamFile(path, StreamFormatFor(path), Config().LanguageCodePage());
  readme_.SetFocus();
  CentreOnDesktop(window);
  // The system then puts the focus on the first tab stop, Next.
  return true;
}

bool ReadmeDialog::OnCommand(HWND window, int id, int) { return EndPageOnButton(window, id, Config()); }

UserInfoDialog::UserInfoDialog(HWND window, SetupConfigCore& config)
    : SetupDialog(config),
      intro_(window, kControlText1),
      nameLabel_(window, kControlText2),
      companyLabel_(window, kControlText3),
      serialLabel_(window, kControlText4),
      name_(window, kControlEdit),
      company_(window, kControlUserCompany),
      serial_(window, kControlUserSerial),
      back_(window, kControlBack),
      next_(window, kControlNext),
      cancel_(window, IDCANCEL) {}

bool UserInfoDialog::OnInitDialog(HWND window) {
  SetupDialog::OnInitDialog(window);
  pageBitmap_.Attach(::GetDlgItem(window, kControlPageBitmap), Text("CustomDlgBitmap_Pathname"));
  SetCaption(window, "UserInfoTitle");
  intro_.SetText(Shown("UserInfoText1"));
  nameLabel_.SetText(Shown("UserInfoText2"));
  companyLabel_.SetText(Shown("UserInfoText3"));
  serialLabel_.SetText(Shown("UserInfoText4"));
  back_.SetText(Shown("UserInfoBack"));
  next_.SetText(Shown("UserInfoNext"));
  cancel_.SetText(Shown("UserInfoCancel"));
  CentreOnDesktop(window);
  return true;
}

// Nothing is read from the name, company or serial fields before the page ends, so whatever was
// typed is dropped on every exit.
bool UserInfoDialog::OnCommand(HWND window, int id, int) { return EndPageOnButton(window, id, Config()); }
