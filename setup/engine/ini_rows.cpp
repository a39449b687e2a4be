/*
 * Splits an INI_FILES row into four fields; fields the row lacks come back empty.
 */
#include "engine/ini_rows.h"

#include "engine/field_splitter.h"

std::optional<IniRow> ParseIniRow(std::string_view text) {
  FieldSplitter fields(text);
  IniRow row;
  row.filePath = fields.Next();
  if (row.filePath.empty()) return std::nullopt;
  row.section = fields.Next();
  row.key = fields.Next();
  row.value = fields.Next();
  return row;
}
