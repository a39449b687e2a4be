#pragma once
// FontHandler: the font rows. A font whose name is already registered in
// the system's fonts key is left alone; otherwise the file is extracted
// under a free name (underscores added before the extension), registered,
// added to the system's font table and announced to all top-level windows.

#include "engine/error_log.h"
#include "engine/file_installer.h"
#include "engine/record_handler.h"
#include "engine/uninstall_log.h"

class FontHandler : public RecordHandler {
public:
  // With a rollback, the font's registration and its place in the font
  // table are journaled (the file itself goes through `files`).
  FontHandler(FileInstaller& files, UninstallLog& uninstallLog, ErrorLog& errorLog, bool isNT,
              InstallRollback* rollback = nullptr)
      : files_(files), uninstallLog_(uninstallLog), errorLog_(errorLog), isNT_(isNT), rollback_(rollback) {}
  void ApplyRow(const std::string& row) override;

private:
  FileInstaller& files_;
  UninstallLog& uninstallLog_;
  ErrorLog& errorLog_;
  bool isNT_;
  InstallRollback* rollback_;
};

// Tells every top-level window that the font table changed. A window that
// does not answer within a few seconds is passed over, so that a hung
// program cannot stop the installation.
void BroadcastFontChange();
