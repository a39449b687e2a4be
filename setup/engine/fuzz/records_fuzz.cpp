// Feeds arbitrary bytes to everything that reads script rows or setup.log:
// the field splitter, every row parser, the registry data conversion, the
// naming rules, the WinInit.Ini rename text, the uninstall log with its
// scramble and its reader. AddressSanitizer and UBSan turn a bad read or an
// overflow into a crash; the checks below turn a wrong answer into one.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/settings_text.h"
#include "engine/archive_rules.h"
#include "engine/error_log.h"
#include "engine/field_splitter.h"
#include "engine/file_rows.h"
#include "engine/ini_rows.h"
#include "engine/overwrite_rules.h"
#include "engine/program_row.h"
#include "engine/registry_rows.h"
#include "engine/restart_rules.h"
#include "engine/shortcut_rows.h"
#include "engine/uninstall_log.h"
#include "engine/uninstall_log_reader.h"
#include "engine/undo_journal_file.h"

namespace {

namespace fmt = uninstall_log_format;

// Aborting turns a failed check into a crash the fuzzer records, just as the sanitizers do for a
// bad read.
void Require(bool condition) {
  if (!condition) std::abort();
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

void CheckSplitter(std::string_view row) {
  FieldSplitter fields(row);
  // Every comma separates, so n commas give n+1 fields; an escape holds no comma and splits
  // nothing.
  Require(fields.FieldCount() == static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')) + 1);
  std::string joined;
  // Fields are numbered from 1, and reading them in turn with Next must give what Field gives by
  // number.
  for (std::size_t i = 1; i <= fields.FieldCount(); ++i) {
    if (i > 1) joined += ',';
    const std::string field = fields.Next();
    Require(field == fields.Field(i));
    joined += field;
  }
  // Rejoining with commas must give the row back byte for byte, so no field may be trimmed or
  // changed.
  Require(joined == row);
  Require(fields.Next().empty() && fields.Field(fields.FieldCount() + 1).empty() && fields.Field(0).empty());
  // Every escape is replaced; none can be left over or formed anew.
  Require(!Contains(ReplaceCommaEscapes(row), "&comma;"));
}

void CheckRowParsers(std::string_view row) {
  const std::size_t fieldCount = FieldSplitter(row).FieldCount();
  (void)ParseFolderRow(row, LeadBytes::OfCodePage(932));
  // A file row parses exactly when it has at least three fields: "a,b" fails and "a,b," parses.
  Require(ParseFileRow(row).has_value() == (fieldCount >= 3));
  // A parsed font's value name must be 11 characters longer than its display name.
  if (const auto font = ParseFontRow(row)) Require(font->ValueName().size() == font->displayName.size() + 11);
  (void)ParseIniRow(row);
  const ProgramRow program = ParseProgramRow(row);
  // The program field is no longer than the row, and the direct command line adds at least two
  // characters to it.
  Require(program.program.size() <= row.size());
  Require(DirectCommandLine(program).size() >= program.program.size() + 2);
  Require(!TakesExitCode(program) || WaitsForDirectStart(program));

  const RegistryRow registry = ParseRegistryRow(row);
  const auto problem = RegistryRowProblem(registry);
  // A problem must be reported exactly when the root or the record type is missing.
  Require(problem.has_value() == (!registry.root || !registry.type));
  if (registry.type == RegistryRecordType::Value) {
    const RegistryValueData value = ConvertRegistryValue(registry.valueType, registry.data);
    // Converted non-empty data must match its type: four bytes for a DWORD, one byte more than the
    // text for a string.
    if (value.outcome == ValueConversion::Write && !registry.data.empty()) {
      if (value.type == kRegDword) Require(value.bytes.size() == 4);
      if (value.type == kRegString) Require(value.bytes.size() == registry.data.size() + 1);
    }
    (void)CannotCreateValueMessage(registry.subkey, registry.valueName, registry.valueType, registry.data);
  }
  const auto steps = FileTypeKeySteps(ParseFileTypeRow(row));
  Require(steps.size() == 3 || steps.size() == 4);

  const ShortcutRow shortcut = ParseShortcutRow(row);
  const std::string linkFile = ShortcutFilePath(shortcut.Kind(), shortcut.linkPath);
  Require(linkFile.empty() == (shortcut.Kind() == ShortcutKind::Unknown));
  const ShortcutFolderPlan plan = PlanShortcutFolder(SplitAtLastBackslash(shortcut.linkPath).folder);
  // Each folder the plan would make must be a leading part of the link path.
  for (const std::string& step : plan.steps) Require(shortcut.linkPath.compare(0, step.size(), step) == 0);
  (void)IsShortcutRowSkipped(row, false, false);
}

// Counts runs of non-whitespace: "0a ff\t1" holds three tokens, and the hex reader must return one
// byte for each.
void CheckBinaryData(std::string_view data) {
  const auto bytes = ReadHexBytes(data);
  std::size_t tokens = 0;
  bool inToken = false;
  for (const char c : data) {
    const bool separator = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!separator && !inToken) ++tokens;
    inToken = !separator;
  }
  Require(bytes.size() == tokens);
  (void)ReadHexNumber(data);
}

void CheckNaming(std::string_view text) {
  // A predicate that says "taken" for every name up to a length the input
  // chooses: the searches must end, and with a name the predicate frees.
  const std::size_t takenUpTo = text.empty() ? 0 : static_cast<unsigned char>(text[0]) + text.size();
  auto exists = [takenUpTo](const std::string& path) { return path.size() <= takenUpTo; };
  // A returned name must be one the predicate calls free; the moved-aside name must be exactly
  // three characters longer than the input.
  if (const auto font = FreeFontTargetPath(text, exists)) Require(!exists(*font));
  if (const auto aside = FreeMovedAsideName(text, exists)) Require(!exists(*aside) && aside->size() == text.size() + 3);
}

void CheckRenameInsertion(std::string_view text) {
  // Cut in three: 10 bytes give split 3, a 6-byte WinInit text, a 1-byte target and a 3-byte
  // temporary name.
  const std::size_t split = text.size() / 3;
  const std::string_view winInit = text.substr(0, split * 2);
  const std::string target(text.substr(split * 2, split / 2));
  const std::string temporary(text.substr(split * 2 + split / 2));
  const std::string result = InsertRenameLine(winInit, target, temporary);
  const std::string line = target + "=" + temporary + "\r\n";
  // The rename line must appear, under a [Rename] header or alone, and the result may grow by at
  // most 12 bytes more than the line.
  Require(Contains(result, "[Rename]\r\n" + line) || Contains(result, line));
  Require(result.size() >= winInit.size() + line.size());
  Require(result.size() <= winInit.size() + line.size() + 12);
}

// Entries that can survive a trip through the text: no line ends inside,
// and not a header.
bool IsPlainEntry(std::string_view entry) {
  return !Contains(entry, "\r\n") && (entry.empty() || entry.front() != '[');
}

void CheckUninstallLog(std::string_view text) {
  FieldSplitter fields(text);
  // Fields 1 to 7 fill the start (folder, product, four dialog lines, before-uninstall command);
  // each field from 8 on is one entry.
  UninstallLogStart start;
  start.appDir = fields.Next();
  start.productName = fields.Next();
  for (int i = 0; i < 4; ++i) start.dialogLines.push_back(fields.Next());
  start.beforeUninstall = fields.Next();
  UninstallLog log = UninstallLog::Recording(start);
  ErrorLog errors(log, start.appDir);
  const LogEntryKind kinds[] = {LogEntryKind::File, LogEntryKind::Folder,      LogEntryKind::RegisteredFile,
                                LogEntryKind::Font, LogEntryKind::RegistryKey, LogEntryKind::RegistryValue};
  const FileGroup groups[] = {FileGroup::Application, FileGroup::System, FileGroup::Shared, FileGroup::Shortcut};
  bool plain = IsPlainEntry(start.appDir) && IsPlainEntry(start.productName) && IsPlainEntry(*start.beforeUninstall);
  for (const std::string& line : start.dialogLines) plain = plain && IsPlainEntry(line);
  std::size_t added = 0;
  for (std::size_t number = 8; number <= fields.FieldCount(); ++number, ++added) {
    const std::string entry = fields.Field(number);
    // The first byte picks group and kind: 'A' (65) gives group 65 % 4 = 1, System, and kind 16 %
    // 6 = 4, RegistryKey; an empty entry gives Application and File.
    const unsigned char selector = entry.empty() ? 0 : static_cast<unsigned char>(entry[0]);
    log.SetGroup(groups[selector % 4]);
    log.Add(kinds[(selector / 4) % 6], entry);
    errors.Add(entry);
    plain = plain && IsPlainEntry(entry);
  }
  std::string written;
  log.Write([&written](const std::string&, const std::string& bytes) { written = bytes; });
  Require(log.IsWritten() && written == log.Text());
  errors.Flush([](const std::string&, const std::string&) {});

  std::string scrambled = written;
  // Scrambling succeeds once, never leaves a leading '[', and a second scramble is refused.
  Require(fmt::ScrambleLog(scrambled) && scrambled.front() != '[');
  Require(!fmt::ScrambleLog(scrambled));
  const auto contents = ReadUninstallLog(scrambled);
  Require(contents.has_value());
  // Only when no text holds a line end or starts with '[' are the sections read back compared with
  // those recorded.
  if (plain) {
    for (const fmt::Section section : fmt::kSectionOrder) {
      std::vector<std::string> expected = log.Entries(section);
      // error.log was recorded after the write (unless its path holds a
      // control character: such entries are never recorded).
      if (section == fmt::Section::AppFiles && added > 0 && !expected.empty() && expected.back() == errors.Path())
        expected.pop_back();
      // Every section but Common reads back in the reverse of the order its entries were added.
      if (section != fmt::Section::Common) std::reverse(expected.begin(), expected.end());
      Require(contents->Lines(section) == expected);
    }
  }
  Require(fmt::UnscrambleLog(scrambled) && scrambled == written);
}

void CheckLogRecords(std::string_view text) {
  FieldSplitter fields(text);
  // Only the first three fields are used; an escape in any of them would come back as a comma and
  // change the expected fields, so it ends the check.
  const std::string a = fields.Next(), b = fields.Next(), c = fields.Next();
  for (const std::string* field : {&a, &b, &c})
    if (Contains(*field, "&comma;")) return;
  // Commas inside fields come back as they were.
  Require(fmt::SplitLogRecord(fmt::RegistryValueRecord(ReplaceCommaEscapes(a) + ",", b, c)) ==
          (std::vector<std::string>{ReplaceCommaEscapes(a) + ",", b, c}));
}

// Whatever the product's name, description and folder hold, the
// registration rows read back to exactly those texts (an "&comma;" already
// in them is the one thing the rows turn into a comma).
void CheckRegistrationRows(std::string_view text) {
  // Cut in thirds: 7 bytes give a 2-byte product, a 2-byte description and a 3-byte folder, which
  // takes the remainder.
  const std::size_t third = text.size() / 3;
  const std::string_view product = text.substr(0, third);
  const std::string_view description = text.substr(third, third);
  const std::string_view appDir = text.substr(2 * third);
  if (Contains(text, "&comma;")) return;
  const auto rows = UninstallRegistrationRows(product, description, appDir);
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::string(product);
  // Row 1 must make the product's key under the Uninstall list; rows 2 to 4 its display name and
  // both uninstall commands built from the folder.
  const RegistryRow keyRow = ParseRegistryRow(rows[0]);
  Require(keyRow.type == RegistryRecordType::Key && keyRow.subkey == key);
  const RegistryRow name = ParseRegistryRow(rows[1]);
  Require(name.subkey == key && name.valueName == "DisplayName" && name.valueType == "S" && name.data == description);
  const RegistryRow command = ParseRegistryRow(rows[2]);
  Require(command.subkey == key && command.valueName == "UninstallString" && command.valueType == "S" &&
          command.data == "\"" + std::string(appDir) + "\\uninstall.exe\"");
  const RegistryRow quiet = ParseRegistryRow(rows[3]);
  Require(quiet.subkey == key && quiet.valueName == "QuietUninstallString" && quiet.valueType == "S" &&
          quiet.data == "\"" + std::string(appDir) + "\\uninstall.exe\" -q");
}

void CheckOverwrite(const std::uint8_t* data, std::size_t size) {
  // Byte 0 gives the mode, byte 1 the flags, bytes 2 to 11 the versions, times and DOS date.
  if (size < 12) return;
  // A signed byte modulo 10 gives modes from -9 to 9, so out-of-range modes are tried too.
  const std::int32_t mode = static_cast<std::int8_t>(data[0]) % 10;
  OverwriteFacts facts;
  // Bits 0 to 3 of byte 1 choose which facts are known; bit 4 is the flag passed to
  // DecideOverwrite.
  if (data[1] & 1) facts.existingVersion = FileVersion{data[2], data[3], 0, data[4]};
  if (data[1] & 2) facts.newVersion = FileVersion{data[5], data[6], 0, data[7]};
  if (data[1] & 4) facts.existingTime = data[8];
  if (data[1] & 8) facts.newTime = data[9];
  const OverwriteAction action = DecideOverwrite(mode, (data[1] & 16) != 0, facts);
  // With bit 4 clear or mode 0 the file must be copied; with bit 4 set and a mode outside 0 to 6
  // it must be kept.
  if ((data[1] & 16) == 0 || mode == 0) Require(action == OverwriteAction::Copy);
  if ((data[1] & 16) != 0 && (mode < 0 || mode > 6)) Require(action == OverwriteAction::Keep);
  // Bytes 10-11 form the DOS date and bytes 2-3 the DOS time, little-endian; a converted time must
  // not lie below the fixed bound.
  const auto time = DosDateTimeToLocalFileTime(static_cast<std::uint16_t>(data[10] | data[11] << 8),
                                               static_cast<std::uint16_t>(data[2] | data[3] << 8));
  if (time) Require(*time >= 119600064000000000u);
}

}  // namespace

// A journal left by a run cut off anywhere, or made up: what it reads as
// writes back to bytes that read the same, and never more than it holds.
void CheckJournal(std::string_view text) {
  // A text that does not read as a journal ends the check.
  const std::optional<JournalContents> contents = ReadJournal(text);
  if (!contents) return;
  std::string written = JournalHeader(contents->start);
  for (const UndoAction& action : contents->actions) written += JournalLine(action);
  const std::optional<JournalContents> again = ReadJournal(written);
  // Rebuilt from its header and one line per action, the journal must read back complete, with as
  // many actions and the same product and run.
  Require(again && !again->cutOff && again->actions.size() == contents->actions.size());
  Require(again->start.product == contents->start.product && again->start.run == contents->start.run);
  // The take-back list must hold no more actions than were read.
  Require(ActionsToTakeBack(contents->actions).size() <= contents->actions.size());
}

// Every check sees the same input; the last two calls only must not crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckSplitter(text);
  CheckRowParsers(text);
  CheckBinaryData(text);
  // Capped at 300 bytes, so the predicate's bound stays at most 555 and the name searches stay
  // short.
  CheckNaming(text.substr(0, 300));
  CheckRenameInsertion(text);
  CheckUninstallLog(text);
  CheckLogRecords(text);
  CheckRegistrationRows(text);
  CheckOverwrite(data, size);
  CheckJournal(text);
  (void)ReadUninstallLog(std::string(text));
  (void)UninstallDialogLines(SettingsText(std::string(text)));
  return 0;
}
