#pragma once
// The pages that decide where the application goes: the destination folder
// with its free-space display and the folder browser behind Browse, the
// Start-menu program folder, and the desktop and Quick Launch icon options.
// Their answers land in AppDir, OutputProgramGroup, CreateDesktopIcon and
// CreateQuickLaunchIcon.

#include <windows.h>

#include <cstdint>
#include <vector>
#include <string>

#include "ui/control.h"
#include "ui/page_bitmap.h"
#include "ui/setup_dialog.h"

// Dialog 136.
class TargetDirDialog : public SetupDialog {
public:
  TargetDirDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;
  void OnDestroy(HWND window) override { pageBitmap_.Detach(); }

private:
  // Measures the drive of `path` and disables Next while it has less room
  // than required. Only a path set by the page or by Browse is measured,
  // never one the user types.
  void UpdateFreeSpace(const std::string& path) const;
  void Browse(HWND window) const;

  Control intro_;
  Control nextHint_;
  Control browseHint_;
  Control cancelHint_;
  Control requiredLabel_;
  Control required_;
  Control availableLabel_;
  Control available_;
  Control folder_;
  Control browse_;
  Control back_;
  Control next_;
  Control cancel_;
  PageBitmap pageBitmap_;
  std::uint32_t requiredKB_ = 0;  // 0: no space display, Next always enabled
};

// Dialog 137.
class ProgramGroupDialog : public SetupDialog {
public:
  ProgramGroupDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;
  void OnDestroy(HWND window) override { pageBitmap_.Detach(); }

private:
  void ListProgramFolders() const;

  Control intro_;
  Control groupLabel_;
  Control existingLabel_;
  Control group_;
  Control list_;
  Control back_;
  Control next_;
  Control cancel_;
  PageBitmap pageBitmap_;
};

// Dialog 161.
class IconOptionsDialog : public SetupDialog {
public:
  IconOptionsDialog(HWND window, SetupConfigCore& config);
  bool OnInitDialog(HWND window) override;
  bool OnCommand(HWND window, int id, int notification) override;
  void OnDestroy(HWND window) override { pageBitmap_.Detach(); }

private:
  // The variable `own`, or when it is empty `shared` without access keys.
  ScreenText TextOrPlain(const char* own, const char* shared) const;

  Control intro_;
  Control desktopQuestion_;
  Control quickLaunchQuestion_;
  Control desktopYes_;
  Control desktopNo_;
  Control quickLaunchYes_;
  Control quickLaunchNo_;
  Control back_;
  Control next_;
  Control cancel_;
  PageBitmap pageBitmap_;
};

// The system's folder browser over the whole desktop, owned by `owner`:
// the chosen file-system folder, or the empty text when the user cancelled.
// Throws WinException when the shell has no desktop folder or allocator.
// The path comes in UTF-16, so that a name outside the ANSI code page is
// seen as it is rather than with stand-in characters.
std::wstring ChooseFolder(HWND owner, SetupConfigCore& config);

// The folders (not files, not names beginning with ".") in `folder`.
std::vector<std::string> SubfoldersOf(const std::string& folder);
