/*
 * Builds the table that tests run through page by page. Each PageCase holds a name, a resource id,
 * a function that makes the factory, a variable name, pairs of control id and variable name, the
 * id that ends the page and the result expected then. Most entries use Make, which wraps the
 * dialog class in DialogFactoryOf. The file-in-use prompt and the progress dialog need factories
 * with extra arguments, which MakeInUse and MakeProgressWithoutWorker build. AllPages keeps the
 * table in a function-local static, built on the first call and shared by later ones.
 */
#include "page_factories.h"

#include "core/config/setup_config_core.h"
#include "ui/exit_setup_dialog.h"
#include "ui/prompts.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"
#include "ui/wizard_pages_folders.h"
#include "ui/wizard_pages_install.h"
#include "ui/wizard_pages_intro.h"

namespace {

// A maker for every dialog whose factory needs nothing but the config.
template <typename ConcreteDialog>
std::unique_ptr<DialogFactory> Make(SetupConfigCore& config) {
  return std::make_unique<DialogFactoryOf<ConcreteDialog>>(config);
}

// The file-in-use prompt naming the path the test put in InUseFilePathname.
std::unique_ptr<DialogFactory> MakeInUse(SetupConfigCore& config) {
  // The variable is read when the factory is made, so a test sets InUseFilePathname before calling
  // this maker; the InUse entry pairs the same variable with kControlText2.
  return std::make_unique<InUseDialogFactory>(config, config.GetVariable("InUseFilePathname"));
}

// The progress dialog with a starter that starts nothing, so that it stays
// until the test posts the worker's end.
std::unique_ptr<DialogFactory> MakeProgressWithoutWorker(SetupConfigCore& config) {
  return std::make_unique<ProcessDialogFactory>(config, &StartNoWorker);
}

}  // namespace

// Reports success without starting anything, so the progress page stays open until
// command::InstallDone, the id that its table entry ends with, is posted.
bool StartNoWorker(HWND, SetupConfigCore&, HWND, HWND, HWND) { return true; }

const std::vector<PageCase>& AllPages() {
  // The entries pair different controls: Language has no Back, License and Finish have no
  // IDCANCEL, and TargetDir skips kControlText6. ExitSetup ends on Resume with result::Resume,
  // Reinstall on No with result::ReinstallNo, and InUse on Retry with result::Retry.
  static const std::vector<PageCase> pages = {
      {"Language", kDialogLanguage, &Make<LanguageDialog>, "LanguageTitle",
       {{kControlText1, "LanguageText1"}, {kControlNext, "LanguageNext"}, {IDCANCEL, "LanguageCancel"}},
       kControlNext, result::Next},
      {"Welcome", kDialogWelcome, &Make<WelcomeDialog>, "WelcomeTitle",
       {{kControlText1, "WelcomeText1"},
        {kControlText2, "WelcomeText2"},
        {kControlText3, "WelcomeText3"},
        {kControlText4, "WelcomeText4"},
        {kControlBack, "WelcomeBack"},
        {kControlNext, "WelcomeNext"},
        {IDCANCEL, "WelcomeCancel"}},
       kControlNext, result::Next},
      {"License", kDialogLicense, &Make<LicenseDialog>, "LicenseTitle",
       {{kControlText1, "LicenseText1"},
        {kControlText2, "LicenseText2"},
        {kControlBack, "LicenseBack"},
        {kControlLicenseYes, "LicenseYes"},
        {kControlLicenseNo, "LicenseNo"}},
       kControlLicenseYes, result::Next},
      {"Readme", kDialogReadme, &Make<ReadmeDialog>, "ReadmeTitle",
       {{kControlText1, "ReadmeText1"},
        {kControlBack, "ReadmeBack"},
        {kControlNext, "ReadmeNext"},
        {IDCANCEL, "ReadmeCancel"}},
       kControlNext, result::Next},
      {"UserInfo", kDialogUserInfo, &Make<UserInfoDialog>, "UserInfoTitle",
       {{kControlText1, "UserInfoText1"},
        {kControlText2, "UserInfoText2"},
        {kControlText3, "UserInfoText3"},
        {kControlText4, "UserInfoText4"},
        {kControlBack, "UserInfoBack"},
        {kControlNext, "UserInfoNext"},
        {IDCANCEL, "UserInfoCancel"}},
       kControlNext, result::Next},
      {"TargetDir", kDialogTargetDir, &Make<TargetDirDialog>, "TargetDirTitle",
       {{kControlText1, "TargetDirText1"},
        {kControlText2, "TargetDirText2"},
        {kControlText3, "TargetDirText3"},
        {kControlText4, "TargetDirText4"},
        {kControlText5, "TargetDirText5"},
        {kControlText7, "TargetDirText7"},
        {kControlBrowse, "TargetDirBrowse"},
        {kControlBack, "TargetDirBack"},
        {kControlNext, "TargetDirNext"},
        {IDCANCEL, "TargetDirCancel"}},
       kControlNext, result::Next},
      {"ProgramGroup", kDialogProgramGroup, &Make<ProgramGroupDialog>, "ProgmanTitle",
       {{kControlText1, "ProgmanText1"},
        {kControlText2, "ProgmanText2"},
        {kControlText3, "ProgmanText3"},
        {kControlBack, "ProgmanBack"},
        {kControlNext, "ProgmanNext"},
        {IDCANCEL, "ProgmanCancel"}},
       kControlNext, result::Next},
      {"IconOptions", kDialogIconOptions, &Make<IconOptionsDialog>, "IconOptionsTitle",
       {{kControlText1, "IconOptionsText1"},
        {kControlText2, "IconOptionsText2"},
        {kControlText3, "IconOptionsText3"},
        {kControlDesktopYes, "IconOptionsYes"},
        {kControlDesktopNo, "IconOptionsNo"},
        {kControlQuickLaunchYes, "IconOptionsYes2"},
        {kControlQuickLaunchNo, "IconOptionsNo2"},
        {kControlBack, "IconOptionsBack"},
        {kControlNext, "IconOptionsNext"},
        {IDCANCEL, "IconOptionsCancel"}},
       kControlNext, result::Next},
      {"Start", kDialogStart, &Make<StartDialog>, "StartTitle",
       {{kControlText1, "StartSText1"},
        {kControlText2, "StartSText2"},
        {kControlBack, "StartBack"},
        {kControlNext, "StartNext"},
        {IDCANCEL, "StartCancel"}},
       kControlNext, result::Next},
      {"Process", kDialogProcess, &MakeProgressWithoutWorker, "ProcessTitle", {{IDCANCEL, "ProcessCancel"}},
       command::InstallDone, result::Next},
      {"Finish", kDialogFinish, &Make<FinishDialog>, "FinishTitle",
       {{kControlText1, "FinishText1"},
        {kControlText2, "FinishText2"},
        {kControlViewReadme, "FinishCheck1"},
        {kControlRunApplication, "FinishCheck2"},
        {kControlBack, "FinishBack"},
        {kControlFinish, "FinishFinish"}},
       kControlFinish, result::Next},
      {"ExitSetup", kDialogExitSetup, &Make<ExitSetupDialog>, "ExitSetupTitle",
       {{kControlText1, "ExitSetupText1"},
        {kControlText2, "ExitSetupText2"},
        {kControlText3, "ExitSetupText3"},
        {kControlResume, "ExitResume"},
        {kControlExitSetup, "ExitExit"}},
       kControlResume, result::Resume},
      {"Reinstall", kDialogReinstall, &Make<ReinstallDialog>, "ReinstallDialogTitle",
       {{kControlText1, "ReinstallDialogText"},
        {kControlReinstallYes, "ReinstallDialogYes"},
        {kControlReinstallNo, "ReinstallDialogNo"},
        {kControlReinstallCancel, "ReinstallDialogCancel"}},
       kControlReinstallNo, result::ReinstallNo},
      {"InUse", kDialogInUse, &MakeInUse, "InUseDialogTitle",
       {{kControlText1, "InUseDialogText1"},
        {kControlText2, "InUseFilePathname"},
        {kControlText3, "InUseDialogText2"},
        {kControlInUseRetry, "InUseDialogRetry"},
        {kControlInUseCancel, "InUseDialogCancel"},
        {kControlInUseAbort, "InUseDialogAbort"}},
       kControlInUseRetry, result::Retry},
  };
  // Returned by reference; the static table lives until the program ends.
  return pages;
}
