#pragma once
// SettingsText: the lookups of the installer's INI-style files (the script
// Setup.ini and the language files) over the file's bytes, kept exactly as
// stored. The syntax is deliberately simple and unforgiving:
//  - lines end with CR LF or with LF alone, mixed freely; a bare CR ends no
//    line; text after the last line end is unreachable;
//  - lines of white space only (bytes 9-13 and 32) are skipped everywhere;
//  - a section starts after the line holding the first "[name]" anywhere in
//    the text, and ends before the first line starting with "[";
//  - key and value are split at the first "="; nothing is trimmed, and the
//    first matching line wins;
//  - there are no comments; "<br>" becomes LF CR and "<tab>" a TAB.
// Every lookup scans the text again; nothing is cached.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

class SettingsText {
public:
  SettingsText() = default;
  explicit SettingsText(std::string bytes) : bytes_(std::move(bytes)) {}

  // Writes the key's value, escapes replaced, or the default unchanged when
  // the key or section is missing; returns the length written, so that 0
  // means "not set" whichever way it came about.
  std::size_t GetValue(std::string_view section, std::string_view key, std::string_view defaultText,
                       std::string& value) const;
  // A value of "yes" or "true" in any case, or one starting with "1", is
  // true; any other non-empty value is false; an empty or missing value
  // gives the default.
  bool GetBool(std::string_view section, std::string_view key, bool defaultFlag) const;
  // The number of non-blank lines of the section; 0 when it is missing.
  std::size_t CountLines(std::string_view section) const;
  // The section's line at `index` (counting non-blank lines from 0) without
  // its line end. False, with `line` emptied, when there is no such line.
  bool GetLine(std::string_view section, std::size_t index, bool expandEscapes, std::string& line) const;

  const std::string& Bytes() const { return bytes_; }

private:
  template <typename Visit>
  void ForEachLine(std::string_view section, Visit visit) const;
  std::size_t FindSection(std::string_view section) const;
  std::size_t NextLine(std::size_t position) const;
  bool IsBlankLine(std::size_t start) const;
  std::string_view LineAt(std::size_t start) const;

  std::string bytes_;
};

// Replaces every "<br>" by LF CR, then every "<tab>" by TAB, left to right.
void ExpandEscapes(std::string& text);
