#pragma once
// IniFileHandler: the INI_FILES rows, written with the system's profile
// API. INI entries are not recorded for the uninstaller, and a write that
// fails is not reported.

#include "engine/record_handler.h"

class IniFileHandler : public RecordHandler {
public:
  void ApplyRow(const std::string& row) override;
};
