#pragma once
// INI_FILES rows: file, section, key and value. These rows do not know
// "&comma;", so a value cannot hold a comma; further fields are ignored.

#include <optional>
#include <string>
#include <string_view>

struct IniRow {
  std::string filePath;
  std::string section;
  std::string key;
  std::string value;
};

// Nothing when the file field is empty: such a row writes nothing.
std::optional<IniRow> ParseIniRow(std::string_view row);
