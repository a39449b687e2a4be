#include "core/config/settings_text.h"

namespace {

constexpr auto npos = std::string::npos;
// A line ends at LF; a CR right before it belongs to the line end, so files
// saved with CR LF and with LF alone (by any Unix editor) read the same.
constexpr char kLineFeed = '\n';

// Only the ASCII white space counts: bytes from 128 up are parts of
// characters in the ANSI code pages these files are written in.
bool IsWhiteSpace(unsigned char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view upperWord) {
  if (text.size() != upperWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (AsciiUpper(text[i]) != upperWord[i]) return false;
  return true;
}

void ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
  for (std::size_t at = text.find(pattern); at != npos; at = text.find(pattern, at + replacement.size()))
    text.replace(at, pattern.size(), replacement);
}

}  // namespace

void ExpandEscapes(std::string& text) {
  ReplaceAll(text, "<br>", "\n\r");
  ReplaceAll(text, "<tab>", "\t");
}

std::size_t SettingsText::FindSection(std::string_view section) const {
  std::string header;
  header.reserve(section.size() + 2);
  header += '[';
  header += section;
  header += ']';
  return bytes_.find(header);
}

// The start of the first non-blank line after the one holding `position`,
// or npos. A line needs its line end to be reachable, so a final line
// without one is passed over like a blank line.
std::size_t SettingsText::NextLine(std::size_t position) const {
  for (;;) {
    const std::size_t lineFeed = bytes_.find(kLineFeed, position);
    if (lineFeed == npos || lineFeed + 1 == bytes_.size()) return npos;
    const std::size_t start = lineFeed + 1;
    if (!IsBlankLine(start)) return start;
    position = start;
  }
}

// A CR before the LF is white space, so it needs no special case here.
bool SettingsText::IsBlankLine(std::size_t start) const {
  const std::size_t end = bytes_.find(kLineFeed, start);
  if (end == npos) return true;
  for (std::size_t i = start; i < end; ++i)
    if (!IsWhiteSpace(static_cast<unsigned char>(bytes_[i]))) return false;
  return true;
}

std::string_view SettingsText::LineAt(std::size_t start) const {
  std::size_t end = bytes_.find(kLineFeed, start);
  if (end == npos)
    end = bytes_.size();
  else if (end > start && bytes_[end - 1] == '\r')
    --end;
  return std::string_view(bytes_).substr(start, end - start);
}

// Calls visit(line) for each line of the section in order, until it returns
// false or a line starting with "[" ends the section.
template <typename Visit>
void SettingsText::ForEachLine(std::string_view section, Visit visit) const {
  const std::size_t header = FindSection(section);
  if (header == npos) return;
  for (std::size_t start = NextLine(header); start != npos; start = NextLine(start)) {
    const std::string_view line = LineAt(start);
    if (line.front() == '[') return;  // a non-blank line is never empty
    if (!visit(line)) return;
  }
}

std::size_t SettingsText::CountLines(std::string_view section) const {
  std::size_t count = 0;
  ForEachLine(section, [&count](std::string_view) {
    ++count;
    return true;
  });
  return count;
}

bool SettingsText::GetLine(std::string_view section, std::size_t index, bool expandEscapes, std::string& line) const {
  line.clear();
  bool found = false;
  std::size_t current = 0;
  ForEachLine(section, [&](std::string_view text) {
    if (current++ != index) return true;
    line.assign(text);
    found = true;
    return false;
  });
  if (found && expandEscapes) ExpandEscapes(line);
  return found;
}

// One walk over the section's lines, comparing the key of each line as it
// reads after escape replacement. Expanding the value once is enough: the
// replacement bytes can never form a new escape.
std::size_t SettingsText::GetValue(std::string_view section, std::string_view key, std::string_view defaultText,
                                   std::string& value) const {
  bool found = false;
  ForEachLine(section, [&](std::string_view text) {
    std::string line(text);
    ExpandEscapes(line);
    const std::size_t equals = line.find('=');
    if (equals == npos || std::string_view(line).substr(0, equals) != key) return true;
    value = line.substr(equals + 1);
    found = true;
    return false;
  });
  if (!found) value.assign(defaultText);
  return value.size();
}

bool SettingsText::GetBool(std::string_view section, std::string_view key, bool defaultFlag) const {
  std::string value;
  if (GetValue(section, key, "", value) == 0) return defaultFlag;
  return EqualsIgnoringAsciiCase(value, "YES") || EqualsIgnoringAsciiCase(value, "TRUE") || value[0] == '1';
}
