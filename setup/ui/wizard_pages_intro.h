#pragma once
// The first five wizard pages: the setup language, the welcome text, the
// licence agreement, the readme and the user information. Each ends with
// result::Next (Next, or Yes on the licence page), result::Back, or, after the
// exit confirmation, result::Exit.

#include <windows.h>

#include "ui/control.h"
#include "ui/page_bitmap.h"
#include "ui/setup_dialog.h"

// Dialog 145.
class LanguageDialog : public SetupDialog {
public:
  LanguageDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;
  void OnDestroy(HWND window) override { pageBitmap_.Detach(); }

private:
  Control intro_;
  Control list_;
  Control next_;
  Control cancel_;
  PageBitmap pageBitmap_;
};

// Dialog 130.
class WelcomeDialog : public SetupDialog {
public:
  WelcomeDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;
  void OnDestroy(HWND window) override { pageBitmap_.Detach(); }

private:
  Control greeting_;
  Control closeOthersNote_;
  Control buttonsHint_;
  Control copyrightNote_;
  Control back_;
  Control next_;
  Control cancel_;
  PageBitmap pageBitmap_;
};

// Dialog 131: no Cancel and no default button; No asks whether to leave.
class LicenseDialog : public SetupDialog {
public:
  LicenseDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;

private:
  Control intro_;
  RichText license_;
  Control acceptQuestion_;
  Control back_;
  Control yes_;
  Control no_;
};

// Dialog 135.
class ReadmeDialog : public SetupDialog {
public:
  ReadmeDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;

private:
  Control intro_;
  RichText readme_;
  Control back_;
  Control next_;
  Control cancel_;
};

// Dialog 143: three fields that start empty every time and are not kept.
class UserInfoDialog : public SetupDialog {
public:
  UserInfoDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;
  void OnDestroy(HWND window) override { pageBitmap_.Detach(); }

private:
  Control intro_;
  Control nameLabel_;
  Control companyLabel_;
  Control serialLabel_;
  Control name_;
  Control company_;
  Control serial_;
  Control back_;
  Control next_;
  Control cancel_;
  PageBitmap pageBitmap_;
};

// The Next/Back/Cancel handling the pages share: Next and Back end the page,
// Cancel asks first. False for every other id.
bool EndPageOnButton(HWND window, int id, SetupConfigCore& config);
