#pragma once
// FolderHandler: the folder rows of the application, shared, system and
// shortcut folder sections. Every folder level it makes is recorded for the
// uninstaller under the current file group, so that removing the product
// removes the levels it added and no more.

#include "engine/record_handler.h"
#include "engine/uninstall_log.h"

class InstallRollback;

class FolderHandler : public RecordHandler {
public:
  // With a rollback, every level made is journaled too.
  explicit FolderHandler(UninstallLog& uninstallLog, InstallRollback* rollback = nullptr)
      : uninstallLog_(uninstallLog), rollback_(rollback) {}
  void ApplyRow(const std::string& row) override;

private:
  // Makes one level and records it; false when it was not made here.
  bool Make(const std::string& path, bool application);

  UninstallLog& uninstallLog_;
  InstallRollback* rollback_;
};
