/*
 * Builds setup.log for the uninstaller while an installation runs. Recording fills the COMMON and
 * RUNAPPS lines. Add and AddCommon collect entries into per-section lists, and SectionFor picks
 * each list from the entry's kind and the group last given to SetGroup. Text lays the sections out
 * with this run's entries newest first, followed by any earlier log's. Write writes the
 * earlier-values record and the newer-texts file, adding both to APPFILES, and then setup.log. A
 * no-op log returns early from each method that would record or write. The free functions build
 * the registration rows, the estimated size, the install date and the dialog lines a log starts
 * with.
 */
#include "engine/uninstall_log.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "core/config/settings_text.h"
#include "support/path_rules.h"

namespace fmt = uninstall_log_format;

namespace {

// Bytes below 0x20 and DEL count. Bytes above 0x7F, as in non-ASCII names, do not, because the
// char is compared as unsigned.
bool IsControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Only the letters A to Z are folded, so every comparison built on this ignores case for ASCII
// alone.
std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Both sides are lowered, and the first match ends the scan.
bool ListsLine(const std::vector<std::string>& lines, std::string_view line) {
  const std::string wanted = AsciiLower(line);
  for (const std::string& present : lines)
    if (AsciiLower(present) == wanted) return true;
  return false;
}

}  // namespace

std::vector<std::string> UninstallDialogLines(const SettingsText& language) {
  // Each slot starts empty and is read from its own index, so the vector keeps the positions the
  // uninstaller expects.
  std::vector<std::string> lines(fmt::kDialogLineCount);
  for (std::size_t i = 0; i < lines.size(); ++i) language.GetLine("UNINSTALL_DIALOG", i, false, lines[i]);
  return lines;
}

std::vector<std::string> UninstallNewerDialogLines(const SettingsText& language) {
  std::vector<std::string> lines;
  // Indices continue after the first kDialogLineCount lines. A missing or empty line is skipped,
  // so positions are not kept here.
  for (std::size_t i = 0; i < fmt::kNewerDialogLineCount; ++i) {
    std::string line;
    if (language.GetLine("UNINSTALL_DIALOG", fmt::kDialogLineCount + i, false, line) && !line.empty())
      lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> ReadUninstallTextLines(std::string bytes) {
  // Unscrambled first, so that the header check on the first line decides whether the bytes were a
  // texts file at all.
  fmt::UnscrambleLog(bytes);
  std::vector<std::string> lines;
  std::size_t at = 0;
  bool headerSeen = false;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    // Both LF and CR LF line ends are accepted.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!headerSeen) {
      // A first line other than the header rejects the whole input, and no lines are returned.
      if (line != fmt::kUninstallTextsHeader) return {};
      headerSeen = true;
      continue;
    }
    if (line.compare(0, fmt::kApplicationNamePrefix.size(), fmt::kApplicationNamePrefix) == 0) continue;
    // A line without '=' cannot be a Key=Text entry, so blank lines are skipped too.
    if (line.find('=') == std::string::npos) continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::array<std::string, kUninstallRegistrationRows.size()> UninstallRegistrationRows(std::string_view productName,
                                                                                     std::string_view description,
                                                                                     std::string_view appDir) {
  // The same escape the row fields take, so one rule reads them back.
  const std::pair<std::string_view, std::string> values[] = {
      {"%ProductName%", fmt::EscapeLogField(productName)},
      {"%AddRemoveProgramsDescription%", fmt::EscapeLogField(description)},
      {"%AppDir%", fmt::EscapeLogField(appDir)},
  };
  std::array<std::string, kUninstallRegistrationRows.size()> rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // One pass over the row, so that a value is never searched again for
    // references: a description may well hold a text like "%AppDir%".
    const std::string_view row = kUninstallRegistrationRows[i];
    // Walks the row once. At each position, the first reference that matches is replaced by its
    // escaped value and skipped whole; otherwise one character is copied. A description "Tool
    // %AppDir%" put into DisplayName therefore stays exactly that, because the cursor never
    // returns into inserted text.
    for (std::size_t at = 0; at < row.size();) {
      bool replaced = false;
      for (const auto& [reference, value] : values) {
        if (row.substr(at, reference.size()) != reference) continue;
        rows[i] += value;
        at += reference.size();
        replaced = true;
        break;
      }
      if (!replaced) rows[i] += row[at++];
    }
  }
  return rows;
}

std::vector<std::string> UninstallRegistrationDetailRows(std::string_view productName,
                                                         const UninstallRegistrationDetails& details) {
  // Every row shares this key path with the escaped product name, then takes the value name, a
  // type letter and the value.
  const std::string prefix =
      "value,HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + fmt::EscapeLogField(productName) + ",";
  std::vector<std::string> rows;
  const auto text = [&](std::string_view name, std::string_view value) {
    // An empty text writes no row at all.
    if (!value.empty()) rows.push_back(prefix + std::string(name) + ",S," + fmt::EscapeLogField(value));
  };
  const auto number = [&](std::string_view name, std::uint32_t value) {
    char hex[16] = {};
    // Double words are written as lowercase hex without a prefix: an estimatedSizeKb of 1536 gives
    // "600".
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(value));
    rows.push_back(prefix + std::string(name) + ",D," + hex);
  };
  text("DisplayVersion", details.version);
  text("Publisher", details.publisher);
  text("DisplayIcon", details.icon);
  text("InstallLocation", details.appDir);
  number("EstimatedSize", details.estimatedSizeKb);
  text("InstallDate", details.installDate);
  text("URLInfoAbout", details.aboutUrl);
  text("HelpLink", details.helpUrl);
  number("NoModify", 1);
  number("NoRepair", 1);
  return rows;
}

std::uint32_t EstimatedSizeKb(const std::vector<std::string>& files,
                              const std::function<std::optional<std::uint64_t>(const std::string&)>& sizeOf) {
  std::uint64_t bytes = 0;
  std::vector<std::string> counted;
  for (const std::string& file : files) {
    // A repeated path, compared without regard to ASCII case, counts once, and sizeOf is not
    // called for it again.
    if (ListsLine(counted, file)) continue;
    counted.push_back(file);
    // A file that sizeOf gives no size for adds nothing.
    if (const std::optional<std::uint64_t> size = sizeOf(file)) bytes += *size;
  }
  // Rounds up: 1 byte gives 1, 1024 gives 1, 1025 gives 2, and no bytes give 0.
  const std::uint64_t kb = (bytes + 1023) / 1024;
  // A total beyond 32 bits is clamped instead of wrapped.
  return kb > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(kb);
}

std::string InstallDateText(int year, int month, int day) {
  char text[16] = {};
  // Zero-padded to four, two and two digits, so month 3 and day 7 are written "03" and "07".
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

UninstallLog UninstallLog::NoOp() { return UninstallLog(); }

UninstallLog UninstallLog::Recording(const UninstallLogStart& start) {
  UninstallLog log;
  log.noOp_ = false;
  // Each path joins appDir with a fixed file name, so all three files lie in the application
  // folder.
  log.path_ = JoinFolderAndName(start.appDir, "setup.log");
  log.earlierValuesPath_ = JoinFolderAndName(start.appDir, std::string(kEarlierValuesFileName));
  log.uninstallTextsPath_ = JoinFolderAndName(start.appDir, std::string(fmt::kUninstallTextsFileName));
  for (std::string line : start.newerDialogLines) {
    // As in COMMON: the uninstaller reads lines, so no line break may hide
    // inside one.
    for (char& c : line)
      if (IsControlCharacter(c)) c = ' ';
    log.newerTexts_.push_back(std::move(line));
  }
  // group_ is still Application here, so setup.log lands in APPFILES. Text writes that list in
  // reverse, which puts setup.log last.
  log.Add(LogEntryKind::File, log.path_);
  // This first COMMON line is the one IsLogOfProduct compares against a product name.
  log.AddCommon(std::string(fmt::kApplicationNamePrefix) + start.productName);
  log.dialogCodePage_ = start.dialogCodePage;
  // Always fifteen dialog lines, so that the uninstaller finds its texts by
  // position whatever the language file holds.
  for (std::size_t i = 0; i < fmt::kDialogLineCount; ++i)
    log.AddCommon(i < start.dialogLines.size() ? start.dialogLines[i] : std::string());
  // The command lands in RUNAPPS through SectionFor's UninstallCommand case.
  if (start.beforeUninstall)
    log.Add(LogEntryKind::UninstallCommand, std::string(fmt::kBeforeUninstallPrefix) + *start.beforeUninstall);
  return log;
}

void UninstallLog::SetGroup(FileGroup group) {
  // Ignored on a no-op log, whose group stays Application.
  if (!noOp_) group_ = group;
}

UninstallLog::Section UninstallLog::SectionFor(LogEntryKind kind) const {
  switch (kind) {
    case LogEntryKind::File:
      // The Shortcut and Application groups both send files to APPFILES.
      if (group_ == FileGroup::System) return Section::StdFiles;
      if (group_ == FileGroup::Shared) return Section::SharedFiles;
      return Section::AppFiles;
    // Only the Application group maps folders to APPDIR; every other group maps them to
    // APPFOLDERS.
    case LogEntryKind::Folder: return group_ == FileGroup::Application ? Section::AppDir : Section::AppFolders;
    case LogEntryKind::RegisteredFile: return Section::RegDlls;
    case LogEntryKind::Font: return Section::Fonts;
    case LogEntryKind::RegistryKey: return Section::RegEntry;
    case LogEntryKind::RegistryValue: return Section::RegValues;
    case LogEntryKind::UninstallCommand: break;
  }
  // Reached only for UninstallCommand, whose case breaks out of the switch.
  return Section::RunApps;
}

void UninstallLog::Add(LogEntryKind kind, std::string_view text) {
  if (noOp_) return;
  for (const char c : text)
    if (IsControlCharacter(c)) return;
  entries_[static_cast<std::size_t>(SectionFor(kind))].emplace_back(text);
}

void UninstallLog::AddCommon(std::string_view text) {
  if (noOp_) return;
  std::string line(text);
  for (char& c : line)
    if (IsControlCharacter(c)) c = ' ';
  entries_[static_cast<std::size_t>(Section::Common)].push_back(std::move(line));
}

const std::vector<std::string>& UninstallLog::Entries(Section section) const {
  return entries_[static_cast<std::size_t>(section)];
}

void UninstallLog::KeepEarlier(UninstallLogContents earlier) {
  if (!noOp_) earlier_ = std::move(earlier);
}

bool UninstallLog::EarlierListsFile(std::string_view path) const {
  // Without an earlier log, nothing is listed.
  if (!earlier_) return false;
  for (const Section section : {Section::AppFiles, Section::SharedFiles, Section::StdFiles})
    if (ListsLine(earlier_->Lines(section), path)) return true;
  return false;
}

bool UninstallLog::EarlierListsSharedFile(std::string_view path) const {
  return earlier_ && ListsLine(earlier_->Lines(Section::SharedFiles), path);
}

void UninstallLog::RecordEarlierValue(EarlierValue value) {
  if (!noOp_) earlierValues_.Add(std::move(value));
}

void UninstallLog::KeepEarlierValues(const EarlierValues& earlier) {
  if (!noOp_) earlierValues_.KeepEarlier(earlier);
}

bool IsLogOfProduct(const UninstallLogContents& log, std::string_view productName) {
  const std::vector<std::string>& common = log.Lines(fmt::Section::Common);
  return !common.empty() && common.front() == std::string(fmt::kApplicationNamePrefix) + std::string(productName);
}

std::string UninstallLog::Text() const {
  std::string text;
  for (const Section section : fmt::kSectionOrder) {
    text += '[';
    text += fmt::SectionName(section);
    text += ']';
    text += fmt::kLineEnd;
    const std::vector<std::string>& lines = Entries(section);
    // Newest first, so the uninstaller removes files before their folders
    // and subkeys before their parents.
    auto append = [&text](const std::string& line) {
      text += line;
      text += fmt::kLineEnd;
    };
    if (section == Section::Common) {
      for (const std::string& line : lines) append(line);
    } else {
      for (auto line = lines.rbegin(); line != lines.rend(); ++line) append(*line);
      // The earlier run's entries are older than any of this run's; each
      // thing is listed once.
      if (earlier_ && section != Section::RunApps) {
        // Seeded with this run's lines, so an earlier entry this run also lists is skipped. Each
        // earlier line written is added too, so repeats within the earlier log are dropped as
        // well, ignoring ASCII case.
        std::vector<std::string> written(lines);
        for (const std::string& line : earlier_->Lines(section)) {
          if (ListsLine(written, line)) continue;
          written.push_back(line);
          append(line);
        }
      }
    }
  }
  // After the eleven sections, where an uninstaller that does not know it
  // passes it over.
  if (dialogCodePage_ != 0) text += fmt::LanguageSectionText(dialogCodePage_);
  return text;
}

void UninstallLog::Write(const FileWriter& writeFile) {
  if (noOp_ || written_ || discarded_) return;
  written_ = true;
  if (!earlierValues_.Empty()) {
    std::vector<std::string>& appFiles = entries_[static_cast<std::size_t>(Section::AppFiles)];
    // Added once, without regard to case. Pushed last, it is the newest entry, so Text writes it
    // first in APPFILES.
    if (!ListsLine(appFiles, earlierValuesPath_)) appFiles.push_back(earlierValuesPath_);
    // The APPFILES entry is added before Text runs below, so setup.log lists this file.
    writeFile(earlierValuesPath_, earlierValues_.Text());
  }
  if (!newerTexts_.empty()) {
    std::vector<std::string>& appFiles = entries_[static_cast<std::size_t>(Section::AppFiles)];
    if (!ListsLine(appFiles, uninstallTextsPath_)) appFiles.push_back(uninstallTextsPath_);
    // The header goes first, as ReadUninstallTextLines requires; the CR LF ends are ones it
    // strips.
    std::string text = std::string(fmt::kUninstallTextsHeader) + "\r\n";
    for (const std::string& line : newerTexts_) text += line + "\r\n";
    writeFile(uninstallTextsPath_, text);
  }
  writeFile(path_, Text());
}
