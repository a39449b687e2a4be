#pragma once
// FolderHandler: the folder rows of the application, shared, system and
// shortcut folder sections. Every folder level it makes is recorded for the
// uninstaller under the current file group, so that removing the product
// removes the levels it added and no more.

#include "engine/record_handler.h"
#include "engine/uninstall_log.h"

class FolderHandler : public RecordHandler {
public:
  explicit FolderHandler(UninstallLog& uninstallLog) : uninstallLog_(uninstallLog) {}
  void ApplyRow(const std::string& row) override;

private:
  UninstallLog& uninstallLog_;
};
