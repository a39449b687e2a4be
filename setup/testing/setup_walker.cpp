// Walks Pixora's installation wizard from outside, as a user clicking Next
// would, for tools/run on a machine without a display of its own: starts
// setup.exe of a distribution folder, saves a picture of the screen at
// every page, chooses the language, installs over an earlier installation,
// leaves "start Pixora" ticked and the readme unticked on the finish page,
// and saves a picture of the started Pixora.
//
// Usage: setup_walker DIST_FOLDER PICTURE_FOLDER [LANGUAGE]
// Exit code 0 when Pixora's window came up, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <string>

#include "installer_automation.h"
#include "product_wizard.h"
#include "ui/res/dialog_resources.h"

using namespace setup_gui;

namespace {

constexpr char kPixoraWindowClass[] = "PixoraMainWindow";
constexpr int kMostPages = 40;

const char* PageName(WizardPage page) {
  switch (page) {
    case WizardPage::Language: return "language";
    case WizardPage::Welcome: return "welcome";
    case WizardPage::License: return "licence";
    case WizardPage::Readme: return "readme";
    case WizardPage::UserInfo: return "user-information";
    case WizardPage::TargetDirectory: return "destination-folder";
    case WizardPage::ProgramGroup: return "program-folder";
    case WizardPage::IconOptions: return "icon-options";
    case WizardPage::Start: return "start";
    case WizardPage::Progress: return "progress";
    case WizardPage::Finish: return "finish";
    case WizardPage::ExitConfirmation: return "exit-confirmation";
    case WizardPage::Reinstall: return "reinstall-prompt";
    case WizardPage::Unknown: break;
  }
  return "message";
}

class Walker {
public:
  Walker(std::string pictures, std::string language) : pictures_(std::move(pictures)), language_(std::move(language)) {}

  void SaveScreen(const std::string& name) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", ++pictureCount_);
    const std::string path = pictures_ + "\\" + prefix + name + ".bmp";
    SaveBmp(ReadSettledScreen(WholeScreen()), path);
    std::printf("  %s\n", path.c_str());
    std::fflush(stdout);
  }

  // One page: its picture, then the user's answer. False when the walk
  // cannot go on.
  bool Answer(HWND dialog) {
    const WizardPage page = IdentifyPage(dialog);
    std::printf("page: %s \"%s\"\n", PageName(page), WindowText(dialog).c_str());
    switch (page) {
      case WizardPage::Language: {
        const HWND list = ::GetDlgItem(dialog, kControlList);
        const LRESULT entry = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(language_.c_str()));
        if (entry != LB_ERR) ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        break;
      }
      case WizardPage::Progress:
        // The installation moves on by itself.
        SaveScreen(PageName(page));
        return WaitUntil([&] { return !::IsWindowVisible(dialog); }, 120000);
      case WizardPage::Finish:
        ::SendMessageA(::GetDlgItem(dialog, kControlViewReadme), BM_SETCHECK, BST_UNCHECKED, 0);
        ::SendMessageA(::GetDlgItem(dialog, kControlRunApplication), BM_SETCHECK, BST_CHECKED, 0);
        break;
      case WizardPage::Unknown:
        SaveScreen(PageName(page));
        std::printf("setup shows: %s\n", MessageBoxText(dialog).c_str());
        PressAndWaitGone(dialog, IDOK);
        return false;
      default: break;
    }
    SaveScreen(PageName(page));
    return PressAndWaitGone(dialog, ForwardButton(page), 20000);
  }

  bool Walk(const std::string& dist) {
    SetupRun run(dist, std::string());
    HWND previous = nullptr;
    for (int i = 0; i < kMostPages && run.IsRunning(); ++i) {
      const HWND dialog = WaitForNewDialog(run, previous, 60000);
      if (!dialog) break;
      const bool finish = IdentifyPage(dialog) == WizardPage::Finish;
      if (!Answer(dialog)) return false;
      if (finish) return run.WaitForExit(30000) == 0;
      previous = dialog;
    }
    std::printf("setup.exe ended before its finish page\n");
    return false;
  }

  bool PictureOfPixora() {
    HWND pixora = nullptr;
    WaitUntil([&] { return (pixora = ::FindWindowA(kPixoraWindowClass, nullptr)) != nullptr; }, 30000);
    if (!pixora) {
      std::printf("Pixora did not start\n");
      return false;
    }
    std::printf("Pixora runs: \"%s\"\n", WindowText(pixora).c_str());
    SaveScreen("pixora");
    return true;
  }

private:
  std::string pictures_;
  std::string language_;
  int pictureCount_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: setup_walker DIST_FOLDER PICTURE_FOLDER [LANGUAGE]\n");
    return 2;
  }
  try {
    Walker walker(argv[2], argc > 3 ? argv[3] : "English");
    ::CreateDirectoryA(argv[2], nullptr);
    const bool installed = walker.Walk(argv[1]);
    return installed && walker.PictureOfPixora() ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "setup_walker: %s\n", error.what());
    return 1;
  }
}
