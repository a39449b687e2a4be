/*
 * Picks the dialog class that goes with each wizard page and runs it modally with RunDialog. The
 * result RunDialog gives becomes the page's answer to the driver. Only the Progress page gets the
 * stored worker starter. A page with no factory is reported as -1 without any window being
 * created.
 */
#include "core/driver/wizard_page_runner.h"

#include <memory>

#include "core/config/setup_config.h"
#include "ui/dialog.h"
#include "ui/wizard_pages_folders.h"
#include "ui/wizard_pages_install.h"
#include "ui/wizard_pages_intro.h"

namespace {

// Builds a fresh factory on every call, so no dialog state is carried from one showing of a page
// to the next; Closing and None get nullptr.
std::unique_ptr<DialogFactory> FactoryFor(SetupPage page, SetupConfigCore& config,
                                          const InstallWorkerStarter& starter) {
  switch (page) {
    case SetupPage::Language: return std::make_unique<DialogFactoryOf<LanguageDialog>>(config);
    case SetupPage::Welcome: return std::make_unique<DialogFactoryOf<WelcomeDialog>>(config);
    case SetupPage::License: return std::make_unique<DialogFactoryOf<LicenseDialog>>(config);
    case SetupPage::Readme: return std::make_unique<DialogFactoryOf<ReadmeDialog>>(config);
    case SetupPage::UserInfo: return std::make_unique<DialogFactoryOf<UserInfoDialog>>(config);
    case SetupPage::TargetDirectory: return std::make_unique<DialogFactoryOf<TargetDirDialog>>(config);
    case SetupPage::ProgramGroup: return std::make_unique<DialogFactoryOf<ProgramGroupDialog>>(config);
    case SetupPage::ProgramIconOptions: return std::make_unique<DialogFactoryOf<IconOptionsDialog>>(config);
    case SetupPage::Start: return std::make_unique<DialogFactoryOf<StartDialog>>(config);
    case SetupPage::Progress: return std::make_unique<ProcessDialogFactory>(config, starter);
    case SetupPage::Finish: return std::make_unique<DialogFactoryOf<FinishDialog>>(config);
    default: return nullptr;
  }
}

}  // namespace

int WizardPages::Run(SetupConfig& config, SetupPage page, int resource, HWND parent) {
  // The factory is destroyed when Run returns, so it lives only as long as the dialog it serves.
  const std::unique_ptr<DialogFactory> factory = FactoryFor(page, config, starter_);
  if (!factory) return -1;
  return RunDialog(*factory, resource, parent);
}
