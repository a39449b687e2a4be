#include "engine/ini_file_handler.h"

#include <windows.h>

#include "engine/ini_rows.h"

void IniFileHandler::ApplyRow(const std::string& text) {
  const auto row = ParseIniRow(text);
  if (!row) return;
  // Empty fields go in as empty texts, never as null: a null key or value
  // would delete a whole section or key instead of writing one.
  ::WritePrivateProfileStringA(row->section.c_str(), row->key.c_str(), row->value.c_str(), row->filePath.c_str());
}
