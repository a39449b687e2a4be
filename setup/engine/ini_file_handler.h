#pragma once
// IniFileHandler: the INI_FILES rows, written with the system's profile
// API. INI entries are not recorded for the uninstaller, and a write that
// fails is not reported.

#include "engine/record_handler.h"

class InstallRollback;

class IniFileHandler : public RecordHandler {
public:
  // With a rollback, the INI file as it was before its first entry is
  // journaled.
  explicit IniFileHandler(InstallRollback* rollback = nullptr) : rollback_(rollback) {}
  void ApplyRow(const std::string& row) override;

private:
  InstallRollback* rollback_;
};
