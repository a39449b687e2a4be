// The page runner the driver uses, walked through the page list as the
// driver walks it: every page it shows is the right dialog in the language
// of the moment, Back returns to the page before, and a language switch on
// the first page shows every later page in the new language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/driver/driver_rules.h"
#include "core/driver/wizard_page_runner.h"
#include "support/wide_text.h"
#include "dialog_test_support.h"
#include "page_factories.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"
#include "ui/wizard_pages_install.h"

namespace {

const char* TitleKeyOf(int resource) {
  for (const PageCase& page : AllPages())
    if (page.resource == resource) return page.titleKey;
  return "";
}

int NextButtonOf(int resource) {
  if (resource == kDialogLicense) return kControlLicenseYes;
  if (resource == kDialogFinish) return kControlFinish;
  return kControlNext;
}

// Shows `page` through the runner, checks that its caption is the page's
// title in the current language, and answers it.
int ShowPage(WizardPages& runner, SetupConfig& config, SetupPage page, const std::function<void(HWND)>& answer) {
  const int resource = PageDialogResource(page);
  config.SetCurrentPage(page);
  int result = -1;
  RunWithDriver([&] { result = runner.Run(config, page, resource, nullptr); },
                [&](HWND dialog) {
                  wchar_t caption[512] = {};
                  ::GetWindowTextW(dialog, caption, 512);
                  EXPECT_EQ(std::wstring(caption), WideText(config.GetScreenText(TitleKeyOf(resource))))
                      << "page " << resource;
                  if (resource == kDialogProcess)
                    PostCommand(dialog, command::InstallDone);
                  else
                    answer(dialog);
                });
  return result;
}

TEST(WizardWalk, ForwardWithALanguageSwitchAndBack) {
  TestPackage package;
  SetupConfig& config = package.Config();
  WizardPages runner(&StartNoWorker);

  // The language page: switch to Chinese.
  SetupPage page = config.FirstPage();
  ASSERT_EQ(page, SetupPage::Language);
  EXPECT_EQ(ShowPage(runner, config, page,
                     [](HWND dialog) {
                       SelectListItem(dialog, kControlList, 1);
                       Press(dialog, kControlNext);
                     }),
            result::Next);
  const std::string chineseWelcome = "\xBB\xB6\xD3\xAD";  // 欢迎 in code page 936

  // Welcome in Chinese; Back returns to the language page with Chinese
  // selected.
  page = config.NextPage();
  ASSERT_EQ(page, SetupPage::Welcome);
  EXPECT_EQ(config.GetVariable("WelcomeTitle"), chineseWelcome);
  EXPECT_EQ(ShowPage(runner, config, page, [](HWND dialog) { Press(dialog, kControlBack); }), result::Back);
  page = config.PreviousPage();
  ASSERT_EQ(page, SetupPage::Language);
  EXPECT_EQ(ShowPage(runner, config, page,
                     [](HWND dialog) {
                       EXPECT_EQ(ListSelection(dialog, kControlList), 1);
                       Press(dialog, kControlNext);
                     }),
            result::Next);

  // Forward through every page to the finish page.
  std::vector<SetupPage> shown;
  for (page = config.NextPage(); page != SetupPage::None && page != SetupPage::Closing; page = config.NextPage()) {
    const int resource = PageDialogResource(page);
    EXPECT_EQ(ShowPage(runner, config, page, [&](HWND dialog) { Press(dialog, NextButtonOf(resource)); }),
              result::Next);
    shown.push_back(page);
  }
  EXPECT_EQ(shown,
            (std::vector<SetupPage>{SetupPage::Welcome, SetupPage::License, SetupPage::Readme, SetupPage::UserInfo,
                                    SetupPage::TargetDirectory, SetupPage::ProgramGroup, SetupPage::ProgramIconOptions,
                                    SetupPage::Start, SetupPage::Progress, SetupPage::Finish}));
  EXPECT_EQ(config.GetVariable("FinishTitle"), "\xB0\xB2\xD7\xB0\xCD\xEA\xB3\xC9");  // 安装完成
}

}  // namespace
