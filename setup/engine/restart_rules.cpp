/*
 * Builds the name and the WinInit.Ini text for replacing an in-use file at the next restart, as
 * pure text work that leaves existence checks to the caller's PathExists.
 */
#include "engine/restart_rules.h"

#include <cstdio>

#include "support/path_rules.h"

namespace {
constexpr std::string_view kRenameHeader = "[Rename]\r\n";

std::size_t FindHeaderAtLineStart(std::string_view text, std::string_view header) {
  for (std::size_t at = text.find(header); at != std::string_view::npos; at = text.find(header, at + 1))
    if (at == 0 || text[at - 1] == '\n') return at;
  return std::string_view::npos;
}

}  // namespace

std::optional<std::string> FreeMovedAsideName(std::string_view target, const PathExists& exists) {
  std::string candidate(target);
  // "000" sizes the candidate once, since every numbered name is as long; each pass overwrites
  // those three characters, e.g. C:\a.dll001.
  candidate += "000";
  if (!FitsPathBuffer(candidate)) return std::nullopt;
  for (int number = 1; number <= 998; ++number) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", number);
    candidate.replace(target.size(), 3, digits);
    if (!exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string InsertRenameLine(std::string_view winInitText, std::string_view target, std::string_view temporary) {
  std::string line(target);
  line += '=';
  line += temporary;
  line += "\r\n";

  std::string text(winInitText);
  const std::size_t header = FindHeaderAtLineStart(text, kRenameHeader);
  if (header != std::string::npos) {
    // The line goes directly under the header, ahead of the lines already there.
    text.insert(header + kRenameHeader.size(), line);
    return text;
  }
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  text += kRenameHeader;
  text += line;
  return text;
}
