#include "engine/ini_file_handler.h"

#include <windows.h>

#include "engine/ini_rows.h"
#include "engine/rollback.h"

void IniFileHandler::ApplyRow(const std::string& text) {
  const auto row = ParseIniRow(text);
  if (!row) return;
  if (rollback_ && !row->filePath.empty()) rollback_->BeforeFileWrite(row->filePath);
  // Empty fields go in as empty texts, never as null: a null key or value
  // would delete a whole section or key instead of writing one.
  ::WritePrivateProfileStringA(row->section.c_str(), row->key.c_str(), row->value.c_str(), row->filePath.c_str());
}
