/*
 * Decides whether the bytes of a setup.log may drive an uninstall. CheckUninstallLog unmasks them,
 * requires [COMMON] at the very start and every known header as a whole line, then parses with
 * ReadUninstallLog and checks the parsed lines: control characters, the COMMON count and name
 * line, paths, fonts, registry lines and RUNAPPS. Each helper returns an empty string when its
 * section passes and a message otherwise; the first message ends the checks and becomes the
 * refusal.
 */
#include "uninstall/uninstall_log_check.h"

#include <array>
#include <string_view>
#include <vector>

#include "support/path_rules.h"
#include "uninstall/removal_rules.h"

namespace fmt = uninstall_log_format;
using fmt::Section;

namespace {

// A refusal carries no contents, so callers can tell success from the contents alone.
CheckedLog Refused(std::string problem) { return CheckedLog{std::nullopt, std::move(problem)}; }

std::string Named(Section section) { return "[" + std::string(fmt::SectionName(section)) + "]"; }

// Which of the known headers stand in the text, as whole lines.
std::array<bool, fmt::kSectionCount> HeadersPresent(std::string_view text) {
  // Headers count only as whole lines, so a header inside a line or an unknown one such as
  // [LANGUAGE] changes nothing, and a last line without a line end is still looked at.
  std::array<bool, fmt::kSectionCount> present{};
  while (!text.empty()) {
    const std::size_t end = text.find(fmt::kLineEnd);
    const std::string_view line = text.substr(0, end);
    // Skips the line and its two-character line end; when no line end is left, the rest of the
    // text was the last line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    for (const Section section : fmt::kSectionOrder)
      if (line == Named(section)) present[static_cast<std::size_t>(section)] = true;
  }
  return present;
}

// A NUL would cut the text short in every system call, and other control
// characters never occur in names the installer writes.
bool HasControlCharacter(std::string_view line) {
  // The cast keeps bytes from 0x80 up, such as GBK text, from reading as negative and so being
  // taken for control characters.
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

std::string CheckPath(std::string_view path) {
  // This order fixes which reason a bad path gets: empty first, then not full, then too long.
  if (path.empty()) return "an empty path";
  if (!IsFullPath(path)) return "a path that is not a full path: " + std::string(path);
  if (!FitsPathBuffer(path)) return "a path longer than 259 characters";
  return std::string();
}

std::string CheckPathSection(const UninstallLogContents& log, Section section) {
  for (const std::string& line : log.Lines(section)) {
    const std::string problem = CheckPath(line);
    if (!problem.empty()) return Named(section) + " holds " + problem;
  }
  return std::string();
}

std::string CheckFonts(const UninstallLogContents& log) {
  for (const std::string& line : log.Lines(Section::Fonts)) {
    const std::vector<std::string> fields = fmt::SplitLogRecord(line);
    // A line needs exactly a file and a non-empty name, and only the file part is checked as a
    // path.
    if (fields.size() != 2 || fields[1].empty()) return "[FONTS] holds a line that is not \"file,name\"";
    const std::string problem = CheckPath(fields[0]);
    if (!problem.empty()) return "[FONTS] holds " + problem;
  }
  return std::string();
}

std::string CheckRegistry(const UninstallLogContents& log, Section section, std::size_t fieldCount) {
  for (const std::string& line : log.Lines(section)) {
    const std::vector<std::string> fields = fmt::SplitLogRecord(line);
    // Fields are counted after SplitLogRecord, so an escaped comma in a key or name adds none.
    if (fields.size() != fieldCount)
      return Named(section) + " holds a line with " + std::to_string(fields.size()) + " fields instead of " +
             std::to_string(fieldCount);
    if (!RegistryHiveFromName(fields[0])) return Named(section) + " names the unknown root \"" + fields[0] + "\"";
    // An empty key would be the root itself.
    if (fields[1].empty() || fields[1].front() == '\\') return Named(section) + " holds a line without a key";
    if (fieldCount == 3 && fields[2].empty()) return Named(section) + " holds a line without a value name";
  }
  return std::string();
}

std::string CheckRunApps(const UninstallLogContents& log) {
  const std::vector<std::string>& lines = log.Lines(Section::RunApps);
  // An empty RUNAPPS is allowed; it may hold one line at most, and that line must begin with the
  // BeforeUninstall prefix.
  if (lines.size() > 1) return "[RUNAPPS] holds more than one line";
  for (const std::string& line : lines)
    if (line.compare(0, fmt::kBeforeUninstallPrefix.size(), fmt::kBeforeUninstallPrefix) != 0)
      return "[RUNAPPS] holds a line other than BeforeUninstall";
  return std::string();
}

}  // namespace

// Taken by value because the bytes are unmasked in place.
CheckedLog CheckUninstallLog(std::string bytes) {
  if (bytes.empty()) return Refused("the file is empty");
  fmt::UnscrambleLog(bytes);
  // A file shorter than eight bytes compares unequal and is refused here.
  if (bytes.compare(0, 8, "[COMMON]") != 0) return Refused("the file is not an uninstall log");

  // Headers are checked before parsing so that a missing section gets its own reason, not the
  // general one.
  const std::array<bool, fmt::kSectionCount> present = HeadersPresent(bytes);
  for (const Section section : fmt::kSectionOrder)
    if (!present[static_cast<std::size_t>(section)]) return Refused("the section " + Named(section) + " is missing");

  std::optional<UninstallLogContents> log = ReadUninstallLog(bytes);
  if (!log) return Refused("the file is not an uninstall log");

  for (const Section section : fmt::kSectionOrder)
    for (const std::string& line : log->Lines(section))
      if (HasControlCharacter(line)) return Refused(Named(section) + " holds a control character");

  const std::vector<std::string>& common = log->Lines(Section::Common);
  if (common.size() != fmt::kCommonLineCount)
    return Refused("[COMMON] has " + std::to_string(common.size()) + " lines instead of " +
                   std::to_string(fmt::kCommonLineCount));
  if (common.front().compare(0, fmt::kApplicationNamePrefix.size(), fmt::kApplicationNamePrefix) != 0)
    return Refused("[COMMON] does not start with the application name");

  // Once a problem is found, the later checks are skipped, so this order decides which reason is
  // reported when several apply.
  std::string problem;
  for (const Section section : {Section::SharedFiles, Section::StdFiles, Section::AppFiles, Section::AppFolders,
                                Section::AppDir, Section::RegDlls})
    if (problem.empty()) problem = CheckPathSection(*log, section);
  if (problem.empty()) problem = CheckFonts(*log);
  if (problem.empty()) problem = CheckRegistry(*log, Section::RegValues, 3);
  if (problem.empty()) problem = CheckRegistry(*log, Section::RegEntry, 2);
  if (problem.empty()) problem = CheckRunApps(*log);
  if (!problem.empty()) return Refused(problem);
  return CheckedLog{std::move(log), std::string()};
}
