#pragma once
// ShortcutHandler: the SHORTCUTS rows. Program links (.lnk) are made with
// the shell's link object, Internet shortcuts (.url) with its Internet
// shortcut object. The folder of a shortcut is made when it is missing,
// each level made being recorded; each saved shortcut is recorded as an
// application file so that the uninstaller removes it.
//
// It lives for the SHORTCUTS section only: made, it shows "Create
// shortcuts" and initialises COM on the calling thread; ended, it clears
// the status text and gives COM up again.

#include <windows.h>
#include <objidl.h>

#include <string>

#include "engine/error_log.h"
#include "engine/record_handler.h"
#include "engine/uninstall_log.h"

class InstallRollback;
class SetupConfigCore;
struct ShortcutRow;

class ShortcutHandler : public RecordHandler {
public:
  // With a rollback, the folders and shortcut files it makes or replaces
  // are journaled.
  ShortcutHandler(SetupConfigCore& config, UninstallLog& uninstallLog, ErrorLog& errorLog, HWND statusText,
                  InstallRollback* rollback = nullptr);
  ~ShortcutHandler() override;
  ShortcutHandler(const ShortcutHandler&) = delete;
  ShortcutHandler& operator=(const ShortcutHandler&) = delete;

  void ApplyRow(const std::string& row) override;

private:
  bool MakeLinkFolder(const std::string& folder);
  void MakeProgramLink(const ShortcutRow& row, const std::string& filePath);
  void MakeInternetShortcut(const ShortcutRow& row, const std::string& filePath);
  // Saves through the object's IPersistFile; records the file on success.
  void Save(IPersistFile& persist, const std::string& filePath);

  bool comInitialised_ = false;
  SetupConfigCore& config_;
  UninstallLog& uninstallLog_;
  ErrorLog& errorLog_;
  HWND statusText_;
  InstallRollback* rollback_;
};
