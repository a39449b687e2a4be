#include "engine/uninstall_log.h"

#include <utility>

#include "core/config/settings_text.h"
#include "support/path_rules.h"

namespace fmt = uninstall_log_format;

namespace {

bool IsControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool ListsLine(const std::vector<std::string>& lines, std::string_view line) {
  const std::string wanted = AsciiLower(line);
  for (const std::string& present : lines)
    if (AsciiLower(present) == wanted) return true;
  return false;
}

}  // namespace

std::vector<std::string> UninstallDialogLines(const SettingsText& language) {
  std::vector<std::string> lines(fmt::kDialogLineCount);
  for (std::size_t i = 0; i < lines.size(); ++i) language.GetLine("UNINSTALL_DIALOG", i, false, lines[i]);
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

UninstallLog UninstallLog::NoOp() { return UninstallLog(); }

UninstallLog UninstallLog::Recording(const UninstallLogStart& start) {
  UninstallLog log;
  log.noOp_ = false;
  log.path_ = JoinFolderAndName(start.appDir, "setup.log");
  log.earlierValuesPath_ = JoinFolderAndName(start.appDir, std::string(kEarlierValuesFileName));
  log.Add(LogEntryKind::File, log.path_);
  log.AddCommon(std::string(fmt::kApplicationNamePrefix) + start.productName);
  log.dialogCodePage_ = start.dialogCodePage;
  // Always fifteen dialog lines, so that the uninstaller finds its texts by
  // position whatever the language file holds.
  for (std::size_t i = 0; i < fmt::kDialogLineCount; ++i)
    log.AddCommon(i < start.dialogLines.size() ? start.dialogLines[i] : std::string());
  if (start.beforeUninstall)
    log.Add(LogEntryKind::UninstallCommand, std::string(fmt::kBeforeUninstallPrefix) + *start.beforeUninstall);
  return log;
}

void UninstallLog::SetGroup(FileGroup group) {
  if (!noOp_) group_ = group;
}

UninstallLog::Section UninstallLog::SectionFor(LogEntryKind kind) const {
  switch (kind) {
    case LogEntryKind::File:
      if (group_ == FileGroup::System) return Section::StdFiles;
      if (group_ == FileGroup::Shared) return Section::SharedFiles;
      return Section::AppFiles;
    case LogEntryKind::Folder: return group_ == FileGroup::Application ? Section::AppDir : Section::AppFolders;
    case LogEntryKind::RegisteredFile: return Section::RegDlls;
    case LogEntryKind::Font: return Section::Fonts;
    case LogEntryKind::RegistryKey: return Section::RegEntry;
    case LogEntryKind::RegistryValue: return Section::RegValues;
    case LogEntryKind::UninstallCommand: break;
  }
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
    if (!ListsLine(appFiles, earlierValuesPath_)) appFiles.push_back(earlierValuesPath_);
    writeFile(earlierValuesPath_, earlierValues_.Text());
  }
  writeFile(path_, Text());
}
