/*
 * Splits the stored log into CR LF lines and files each line under the section its latest header
 * names. ReadUninstallLog unscrambles the bytes first, then walks the lines, and SectionOfHeader
 * maps a bracketed header to one of the known Sections.
 */
#include "engine/uninstall_log_reader.h"

namespace fmt = uninstall_log_format;

namespace {

// Strips the brackets and compares the name with each known section name, so "[LANGUAGE]" or any
// other name yields nothing.
std::optional<fmt::Section> SectionOfHeader(std::string_view line) {
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  const std::string_view name = line.substr(1, line.size() - 2);
  for (const fmt::Section section : fmt::kSectionOrder)
    if (fmt::SectionName(section) == name) return section;
  return std::nullopt;
}

}  // namespace

std::optional<UninstallLogContents> ReadUninstallLog(std::string bytes) {
  fmt::UnscrambleLog(bytes);
  if (bytes.empty() || bytes.front() != '[') return std::nullopt;

  UninstallLogContents contents;
  std::vector<std::string>* current = nullptr;
  std::string_view rest(bytes);
  while (!rest.empty()) {
    const std::size_t end = rest.find(fmt::kLineEnd);
    const std::string_view line = rest.substr(0, end);
    // Without a CR LF the rest is the last line and the loop ends; otherwise the two bytes of the
    // line end are skipped as well.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    if (!line.empty() && line.front() == '[') {
      const std::optional<fmt::Section> section = SectionOfHeader(line);
      // An unknown header sets current to null, so its lines (such as "CodePage=...") are dropped
      // until the next known header.
      current = section ? &contents.sections[static_cast<std::size_t>(*section)] : nullptr;
      continue;
    }
    if (current) current->emplace_back(line);
  }
  return contents;
}
