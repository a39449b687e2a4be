#pragma once
// SettingsFile: one of the installer's INI-style files (Setup.ini or a
// language file), read whole from beside the setup program and then asked
// through the lookups of SettingsText. It never writes the file.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/config/settings_text.h"

class SettingsFile {
public:
  // Reads folder\fileName. A file that cannot be opened throws FileException
  // CannotOpen, one that cannot be read in full FileException ReadError;
  // both name the file without its folder.
  SettingsFile(const std::string& folder, const std::string& fileName);

  std::size_t GetValue(std::string_view section, std::string_view key, std::string_view defaultText,
                       std::string& value) const {
    return text_.GetValue(section, key, defaultText, value);
  }
  bool GetBool(std::string_view section, std::string_view key, bool defaultFlag) const {
    return text_.GetBool(section, key, defaultFlag);
  }
  std::size_t CountLines(std::string_view section) const { return text_.CountLines(section); }
  bool GetLine(std::string_view section, std::size_t index, bool expandEscapes, std::string& line) const {
    return text_.GetLine(section, index, expandEscapes, line);
  }
  static void ExpandEscapes(std::string& text) { ::ExpandEscapes(text); }

  const SettingsText& Text() const { return text_; }

private:
  SettingsText text_;
};
