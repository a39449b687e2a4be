/*
 * Checks how the uninstall log is recorded, written, merged and read back. UninstallLog::Recording
 * files each entry into a section chosen by its kind and the current group, and lists its own
 * setup.log before anything else. It writes CRLF text in a fixed section order, with every list
 * but COMMON newest first; a NoOp log records and writes nothing. A later run merges an earlier
 * log with KeepEarlier, and values recorded before they changed go to setupreg.log, which is
 * written before setup.log. The rest checks the uninstall-list registration rows, the comma escape
 * in records and the byte mask of a stored log.
 */
#include "engine/uninstall_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/config/settings_text.h"
#include "engine/error_log.h"
#include "engine/registry_rows.h"
#include "engine/uninstall_log_reader.h"

namespace {

namespace fmt = uninstall_log_format;
using Section = fmt::Section;
using Lines = std::vector<std::string>;

// Fifteen dialog lines, every fifth one empty (indexes 4, 9 and 14), and a before-uninstall
// command with a switch after its comma.
UninstallLogStart DemoStart() {
  UninstallLogStart start;
  start.appDir = "C:\\Program Files\\Demo";
  start.productName = "Demo";
  for (int i = 0; i < 15; ++i) start.dialogLines.push_back(i % 5 == 4 ? "" : "Text" + std::to_string(i));
  start.beforeUninstall = "C:\\Program Files\\Demo\\stop.exe,-q";
  return start;
}

// Write passes the target path and the whole text to the sink; only the text is kept.
std::string WrittenText(UninstallLog& log) {
  std::string text;
  log.Write([&text](const std::string&, const std::string& bytes) { text = bytes; });
  return text;
}

// The run of a small installation as the worker and its handlers record
// it: one application folder, one file in it, one new key, then the
// uninstall registration (key and its two values).
UninstallLog RecordSmallRun() {
  UninstallLog log = UninstallLog::Recording(DemoStart());
  log.SetGroup(FileGroup::Application);
  log.Add(LogEntryKind::Folder, "C:\\Program Files\\Demo");
  log.Add(LogEntryKind::File, "C:\\Program Files\\Demo\\demo.exe");
  // Shared, then System, with nothing added in between: a group only decides the section of
  // entries added after it, so Shared leaves no trace.
  log.SetGroup(FileGroup::Shared);
  log.SetGroup(FileGroup::System);
  // The format helpers make each registry record as root and key, joined by a comma.
  log.Add(LogEntryKind::RegistryKey, fmt::RegistryKeyRecord("HKCU", "Software\\Demo"));
  const std::string uninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
  log.Add(LogEntryKind::RegistryKey, fmt::RegistryKeyRecord("HKLM", uninstallKey));
  log.Add(LogEntryKind::RegistryValue, fmt::RegistryValueRecord("HKLM", uninstallKey, "DisplayName"));
  log.Add(LogEntryKind::RegistryValue, fmt::RegistryValueRecord("HKLM", uninstallKey, "UninstallString"));
  return log;
}

// COMMON holds "Application_Name=" with the product, then the dialog lines in order, and the other
// sections follow in their fixed order with the newest entry first. setup.log sits last in
// APPFILES because Recording lists it before anything else. The folder lands in APPDIR because it
// was added in the Application group.
TEST(UninstallLog, WritesTheSmallRunInSectionOrderNewestFirst) {
  UninstallLog log = RecordSmallRun();
  const std::string expected =
      "[COMMON]\r\n"
      "Application_Name=Demo\r\n"
      "Text0\r\nText1\r\nText2\r\nText3\r\n\r\n"
      "Text5\r\nText6\r\nText7\r\nText8\r\n\r\n"
      "Text10\r\nText11\r\nText12\r\nText13\r\n\r\n"
      "[SHAREDFILES]\r\n"
      "[STDFILES]\r\n"
      "[APPFILES]\r\n"
      "C:\\Program Files\\Demo\\demo.exe\r\n"
      "C:\\Program Files\\Demo\\setup.log\r\n"
      "[APPFOLDERS]\r\n"
      "[FONTS]\r\n"
      "[APPDIR]\r\n"
      "C:\\Program Files\\Demo\r\n"
      "[REGVALUES]\r\n"
      "HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo,UninstallString\r\n"
      "HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo,DisplayName\r\n"
      "[REGENTRY]\r\n"
      "HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo\r\n"
      "HKCU,Software\\Demo\r\n"
      "[REGDLLS]\r\n"
      "[RUNAPPS]\r\n"
      "BeforeUninstall=C:\\Program Files\\Demo\\stop.exe,-q\r\n";
  // Text and the bytes handed to Write are the same plain text.
  EXPECT_EQ(log.Text(), expected);
  EXPECT_EQ(WrittenText(log), expected);
}

// An aborted run as the worker records it: every group, every kind, then
// error.log flushed before setup.log is written when the configuration ends.
TEST(UninstallLog, AnAbortedRunListsEverySectionInOrderWithErrorLogFirstInAppFiles) {
  UninstallLogStart start;
  start.appDir = "C:\\App";
  start.productName = "Demo";
  start.dialogLines = {"Uninstall"};
  UninstallLog log = UninstallLog::Recording(start);
  // ErrorLog is given the log, so flushing it lists error.log among the application files.
  ErrorLog errors(log, start.appDir);

  log.SetGroup(FileGroup::Application);
  log.Add(LogEntryKind::Folder, "C:\\App");
  log.Add(LogEntryKind::Folder, "C:\\App\\Bin");
  log.Add(LogEntryKind::File, "C:\\App\\Bin\\app.exe");
  log.Add(LogEntryKind::File, "C:\\App\\Bin\\core.dll");
  log.Add(LogEntryKind::RegisteredFile, "C:\\App\\Bin\\core.dll");
  log.Add(LogEntryKind::Font, fmt::FontRecord("C:\\Windows\\Fonts\\demo_.ttf", "Demo (TrueType)"));
  log.SetGroup(FileGroup::Shared);
  log.Add(LogEntryKind::Folder, "C:\\Common\\Demo");
  log.Add(LogEntryKind::File, "C:\\Common\\Demo\\shared.dll");
  log.SetGroup(FileGroup::System);
  log.Add(LogEntryKind::File, "C:\\Windows\\System32\\sys.dll");
  log.Add(LogEntryKind::Folder, "C:\\Menu\\Demo");
  // error.log enters APPFILES after every file added before it, which puts it first in the
  // newest-first list; the flush sink ignores the bytes.
  errors.Add(UnknownLinkTypeMessage("S"));
  errors.Flush([](const std::string&, const std::string&) {});

  std::string text;
  log.Write([&text](const std::string&, const std::string& bytes) { text = bytes; });
  std::string expected = "[COMMON]\r\nApplication_Name=Demo\r\nUninstall\r\n";
  // One dialog line was given, so fourteen empty lines pad COMMON to its fixed count.
  for (int i = 0; i < 14; ++i) expected += "\r\n";  // the dialog lines the language file lacks
  // Folders of the Application group go to APPDIR and those of other groups to APPFOLDERS.
  // core.dll appears in APPFILES and, as a registered file, again in REGDLLS, and the font record
  // keeps its path and name.
  expected +=
      "[SHAREDFILES]\r\nC:\\Common\\Demo\\shared.dll\r\n"
      "[STDFILES]\r\nC:\\Windows\\System32\\sys.dll\r\n"
      "[APPFILES]\r\nC:\\App\\error.log\r\nC:\\App\\Bin\\core.dll\r\nC:\\App\\Bin\\app.exe\r\nC:\\App\\setup.log\r\n"
      "[APPFOLDERS]\r\nC:\\Menu\\Demo\r\nC:\\Common\\Demo\r\n"
      "[FONTS]\r\nC:\\Windows\\Fonts\\demo_.ttf,Demo (TrueType)\r\n"
      "[APPDIR]\r\nC:\\App\\Bin\r\nC:\\App\r\n"
      "[REGVALUES]\r\n"
      "[REGENTRY]\r\n"
      "[REGDLLS]\r\nC:\\App\\Bin\\core.dll\r\n"
      "[RUNAPPS]\r\n";
  EXPECT_EQ(text, expected);
}

// Each case adds one entry to a fresh log, and the total over all sections but COMMON must then
// grow by exactly one, so no kind is filed twice. appFilesBefore counts the setup.log line that
// Recording puts in first.
TEST(UninstallLog, EveryKindLandsInItsSectionByTheCurrentGroup) {
  const struct {
    LogEntryKind kind;
    FileGroup group;
    Section section;
  } cases[] = {
      {LogEntryKind::File, FileGroup::Application, Section::AppFiles},
      {LogEntryKind::File, FileGroup::Shortcut, Section::AppFiles},
      {LogEntryKind::File, FileGroup::System, Section::StdFiles},
      {LogEntryKind::File, FileGroup::Shared, Section::SharedFiles},
      {LogEntryKind::Folder, FileGroup::Application, Section::AppDir},
      {LogEntryKind::Folder, FileGroup::System, Section::AppFolders},
      {LogEntryKind::Folder, FileGroup::Shared, Section::AppFolders},
      {LogEntryKind::Folder, FileGroup::Shortcut, Section::AppFolders},
      {LogEntryKind::RegisteredFile, FileGroup::Shared, Section::RegDlls},
      {LogEntryKind::Font, FileGroup::System, Section::Fonts},
      {LogEntryKind::RegistryKey, FileGroup::Application, Section::RegEntry},
      {LogEntryKind::RegistryValue, FileGroup::Shared, Section::RegValues},
      {LogEntryKind::UninstallCommand, FileGroup::System, Section::RunApps},
  };
  for (const auto& c : cases) {
    UninstallLogStart start;
    start.appDir = "C:\\A";
    UninstallLog log = UninstallLog::Recording(start);
    const std::size_t appFilesBefore = log.Entries(Section::AppFiles).size();
    log.SetGroup(c.group);
    log.Add(c.kind, "entry");
    const std::string label = std::string(fmt::SectionName(c.section)) + " group " + std::to_string(int(c.group));
    const Lines& lines = log.Entries(c.section);
    ASSERT_FALSE(lines.empty()) << label;
    EXPECT_EQ(lines.back(), "entry") << label;
    std::size_t total = 0;
    for (const Section section : fmt::kSectionOrder)
      if (section != Section::Common) total += log.Entries(section).size();
    EXPECT_EQ(total, appFilesBefore + 1) << label << ": exactly one entry added";
  }
}

// Files added as A, B, A, C read back as C, A, B, A, so nothing is merged within one run.
// AddCommon appends after the sixteen fixed lines, giving seventeen. A trailing backslash on the
// folder does not double before setup.log.
TEST(UninstallLog, ListsAreNewestFirstWithDuplicatesKeptAndCommonInOrder) {
  UninstallLogStart start;
  start.appDir = "C:\\A\\";
  UninstallLog log = UninstallLog::Recording(start);
  log.SetGroup(FileGroup::Shared);
  for (const char* file : {"A", "B", "A", "C"}) log.Add(LogEntryKind::File, file);
  log.AddCommon("extra");
  const auto contents = ReadUninstallLog(log.Text());
  ASSERT_TRUE(contents.has_value());
  EXPECT_EQ(contents->Lines(Section::SharedFiles), (Lines{"C", "A", "B", "A"}));
  const Lines& common = contents->Lines(Section::Common);
  ASSERT_EQ(common.size(), 17u);
  // With no product name, the first line is the bare "Application_Name=".
  EXPECT_EQ(common.front(), "Application_Name=");
  EXPECT_EQ(common.back(), "extra");
  EXPECT_EQ(contents->Lines(Section::AppFiles), Lines{"C:\\A\\setup.log"}) << "no doubled backslash";
  EXPECT_TRUE(contents->Lines(Section::RunApps).empty()) << "no before-uninstall command configured";
}

// UninstallDialogLines takes the lines of [UNINSTALL_DIALOG] up to the next section, skips blank
// ones and keeps placeholders and markup as written. Here three lines come out, and twelve empty
// ones pad the list to fifteen.
TEST(UninstallLog, CommonAlwaysHasSixteenLinesFromTheLanguageFileAsTheyStand) {
  const SettingsText language(
      "[UNINSTALL_DIALOG]\r\n"
      "Remove %ProductName%?\r\n"
      "\r\n"
      "Line<br>two\r\n"
      "Third=3\r\n"
      "[OTHER]\r\n"
      "x\r\n");
  const Lines dialog = UninstallDialogLines(language);
  ASSERT_EQ(dialog.size(), 15u);
  EXPECT_EQ(dialog[0], "Remove %ProductName%?");
  EXPECT_EQ(dialog[1], "Line<br>two") << "blank lines are skipped, escapes left as written";
  EXPECT_EQ(dialog[2], "Third=3");
  for (std::size_t i = 3; i < 15; ++i) EXPECT_EQ(dialog[i], "") << i;

  UninstallLogStart start;
  start.productName = "Pixora";
  start.dialogLines = dialog;
  UninstallLog log = UninstallLog::Recording(start);
  const Lines& common = log.Entries(Section::Common);
  // One name line plus fifteen dialog lines make kCommonLineCount, sixteen; missing dialog lines
  // are padded and extra ones dropped.
  ASSERT_EQ(common.size(), fmt::kCommonLineCount);
  EXPECT_EQ(common[0], "Application_Name=Pixora");
  EXPECT_EQ(common[1], "Remove %ProductName%?");

  // No language file at all, or one with too many lines: still sixteen.
  EXPECT_EQ(UninstallLog::Recording(UninstallLogStart{}).Entries(Section::Common).size(), 16u);
  start.dialogLines.assign(20, "x");
  EXPECT_EQ(UninstallLog::Recording(start).Entries(Section::Common).size(), 16u);
}

// A second installation of the product into the same folder: one log
// that lists what either run made, each thing once, this run's entries
// first; the earlier COMMON and RUNAPPS lines give way to this run's.
TEST(UninstallLog, EarlierInstallationsLogIsKeptWithoutDuplicates) {
  UninstallLog first = RecordSmallRun();
  first.SetGroup(FileGroup::Application);
  first.Add(LogEntryKind::Folder, "C:\\Program Files\\Demo\\Data");
  first.Add(LogEntryKind::File, "C:\\Program Files\\Demo\\Data\\first.dat");
  first.SetGroup(FileGroup::Shortcut);
  first.Add(LogEntryKind::Folder, "C:\\Menu\\Demo");
  const std::optional<UninstallLogContents> earlier = ReadUninstallLog(first.Text());
  ASSERT_TRUE(earlier);
  // IsLogOfProduct compares the whole application name, so a longer or shorter name does not
  // match.
  ASSERT_TRUE(IsLogOfProduct(*earlier, "Demo"));
  EXPECT_FALSE(IsLogOfProduct(*earlier, "Demo2"));
  EXPECT_FALSE(IsLogOfProduct(*earlier, "Dem"));

  UninstallLogStart start = DemoStart();
  start.beforeUninstall = "C:\\Program Files\\Demo\\stop2.exe,-q";
  start.dialogLines[0] = "New text";
  UninstallLog second = UninstallLog::Recording(start);
  second.KeepEarlier(*earlier);
  // The folder existed this time; the file is written again, in other case.
  second.Add(LogEntryKind::File, "C:\\PROGRAM FILES\\Demo\\demo.exe");
  second.Add(LogEntryKind::File, "C:\\Program Files\\Demo\\second.dat");
  second.Add(LogEntryKind::RegistryKey, fmt::RegistryKeyRecord("HKCU", "Software\\Demo\\Second"));
  // EarlierListsFile looks only at the kept earlier entries and ignores case, so a file first
  // written in this run is not found.
  EXPECT_TRUE(second.EarlierListsFile("c:\\program files\\demo\\data\\FIRST.dat"));
  EXPECT_FALSE(second.EarlierListsFile("C:\\Program Files\\Demo\\second.dat"));
  // EarlierListsSharedFile looks at the earlier shared files only; demo.exe was an application
  // file.
  EXPECT_FALSE(second.EarlierListsSharedFile("C:\\Program Files\\Demo\\demo.exe"));

  const std::optional<UninstallLogContents> merged = ReadUninstallLog(second.Text());
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->Lines(Section::AppFiles),
            (Lines{"C:\\Program Files\\Demo\\second.dat", "C:\\PROGRAM FILES\\Demo\\demo.exe",
                   "C:\\Program Files\\Demo\\setup.log", "C:\\Program Files\\Demo\\Data\\first.dat"}));
  EXPECT_EQ(merged->Lines(Section::AppDir), (Lines{"C:\\Program Files\\Demo\\Data", "C:\\Program Files\\Demo"}));
  EXPECT_EQ(merged->Lines(Section::AppFolders), Lines{"C:\\Menu\\Demo"});
  EXPECT_EQ(merged->Lines(Section::RegEntry),
            (Lines{"HKCU,Software\\Demo\\Second", "HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo",
                   "HKCU,Software\\Demo"}));
  EXPECT_EQ(merged->Lines(Section::RegValues).size(), 2u);
  EXPECT_EQ(merged->Lines(Section::RunApps), Lines{"BeforeUninstall=C:\\Program Files\\Demo\\stop2.exe,-q"});
  const Lines& common = merged->Lines(Section::Common);
  ASSERT_EQ(common.size(), fmt::kCommonLineCount);
  EXPECT_EQ(common[1], "New text");

  // A no-op log keeps nothing.
  UninstallLog none = UninstallLog::NoOp();
  none.KeepEarlier(*earlier);
  EXPECT_FALSE(none.EarlierListsFile("C:\\Program Files\\Demo\\demo.exe"));
}

// RecordEarlierValue keeps a value's state from before the run changed it, binary data and a
// trailing zero byte included; a value that did not exist keeps existed false. Write stores these
// in setupreg.log beside setup.log, writes that file first, and lists it in APPFILES as the newest
// entry.
TEST(UninstallLog, EarlierValuesAreWrittenBesideTheLogBeforeItAndListedInIt) {
  UninstallLog log = RecordSmallRun();
  EarlierValue txt;
  txt.root = "HKCR";
  txt.key = ".txt";
  txt.name = "(Default)";
  txt.existed = true;
  txt.type = 1;
  txt.data = std::string("txtfile\0", 8);
  log.RecordEarlierValue(txt);
  EarlierValue made;
  made.root = "HKLM";
  made.key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
  made.name = "DisplayName";
  log.RecordEarlierValue(made);
  EXPECT_EQ(log.EarlierValuesPath(), "C:\\Program Files\\Demo\\setupreg.log");

  std::vector<std::pair<std::string, std::string>> writes;
  log.Write([&writes](const std::string& path, const std::string& text) { writes.emplace_back(path, text); });
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].first, "C:\\Program Files\\Demo\\setupreg.log");
  EXPECT_EQ(writes[1].first, "C:\\Program Files\\Demo\\setup.log");
  const std::optional<EarlierValues> values = ReadEarlierValues(writes[0].second);
  ASSERT_TRUE(values);
  ASSERT_EQ(values->Entries().size(), 2u);
  EXPECT_EQ(values->Entries()[0].data, std::string("txtfile\0", 8));
  EXPECT_FALSE(values->Entries()[1].existed);
  // The uninstaller removes the record with the files, before setup.log.
  const std::optional<UninstallLogContents> written = ReadUninstallLog(writes[1].second);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->Lines(Section::AppFiles),
            (Lines{"C:\\Program Files\\Demo\\setupreg.log", "C:\\Program Files\\Demo\\demo.exe",
                   "C:\\Program Files\\Demo\\setup.log"}));
}

// Without any recorded value, only setup.log is written.
TEST(UninstallLog, NoEarlierValuesNoRecordAndANoOpLogKeepsNone) {
  UninstallLog log = RecordSmallRun();
  int writes = 0;
  log.Write([&writes](const std::string& path, const std::string&) {
    ++writes;
    EXPECT_EQ(path, "C:\\Program Files\\Demo\\setup.log");
  });
  EXPECT_EQ(writes, 1);

  UninstallLog none = UninstallLog::NoOp();
  // The brace list fills root, key, name, existed, type and data in that order; the NoOp log keeps
  // none of it.
  none.RecordEarlierValue(EarlierValue{"HKCU", "Software\\Demo", "x", false, 0, std::string()});
  EXPECT_TRUE(none.EarlierValueRecord().Empty());
}

// When both runs recorded the same value, the earlier installation's entry is kept over this
// run's, even though this run recorded its own before KeepEarlierValues was called. setupreg.log,
// listed by both logs, appears once in the merged APPFILES.
TEST(UninstallLog, AnEarlierInstallationsValuesWinAndItsRecordIsListedOnce) {
  // The first installation found .txt pointing at txtfile and left its record.
  UninstallLog first = RecordSmallRun();
  first.RecordEarlierValue(EarlierValue{"HKCR", ".txt", "(Default)", true, 1, "txtfile"});
  std::string firstLog;
  std::string firstValues;
  first.Write([&](const std::string& path, const std::string& text) {
    (path.find("setupreg") != std::string::npos ? firstValues : firstLog) = text;
  });
  const std::optional<UninstallLogContents> earlier = ReadUninstallLog(firstLog);
  const std::optional<EarlierValues> earlierValues = ReadEarlierValues(firstValues);
  ASSERT_TRUE(earlier && earlierValues);

  // The second finds what the first wrote.
  UninstallLog second = UninstallLog::Recording(DemoStart());
  second.RecordEarlierValue(EarlierValue{"HKCR", ".txt", "(Default)", true, 1, "Demo.Document"});
  second.KeepEarlier(*earlier);
  second.KeepEarlierValues(*earlierValues);
  std::string secondLog;
  std::string secondValues;
  second.Write([&](const std::string& path, const std::string& text) {
    (path.find("setupreg") != std::string::npos ? secondValues : secondLog) = text;
  });
  const std::optional<EarlierValues> merged = ReadEarlierValues(secondValues);
  ASSERT_TRUE(merged);
  ASSERT_EQ(merged->Entries().size(), 1u);
  EXPECT_EQ(merged->Entries()[0].data, "txtfile");
  const std::optional<UninstallLogContents> log = ReadUninstallLog(secondLog);
  ASSERT_TRUE(log);
  const Lines& appFiles = log->Lines(Section::AppFiles);
  EXPECT_EQ(std::count(appFiles.begin(), appFiles.end(), "C:\\Program Files\\Demo\\setupreg.log"), 1);
}

// Path puts exactly one backslash before "setup.log", whether or not the folder ends with one.
// That path is the only entry a new log starts with in APPFILES.
TEST(UninstallLog, PathJoinsAppDirAndSetupLog) {
  const struct {
    const char* appDir;
    const char* path;
  } cases[] = {
      {"C:\\Program Files\\Demo", "C:\\Program Files\\Demo\\setup.log"},
      {"C:\\Program Files\\Demo\\", "C:\\Program Files\\Demo\\setup.log"},
      {"C:\\", "C:\\setup.log"},
  };
  for (const auto& c : cases) {
    UninstallLogStart start;
    start.appDir = c.appDir;
    const UninstallLog log = UninstallLog::Recording(start);
    EXPECT_EQ(log.Path(), c.path);
    EXPECT_EQ(log.Entries(Section::AppFiles), Lines{c.path});
  }
}

// A NoOp log ignores SetGroup, staying at Application, records nothing in any section and never
// calls the sink, so IsWritten stays false.
TEST(UninstallLog, NoOpLogRecordsNothingAndNeverWrites) {
  UninstallLog log = UninstallLog::NoOp();
  EXPECT_TRUE(log.IsNoOp());
  log.SetGroup(FileGroup::System);
  EXPECT_EQ(log.Group(), FileGroup::Application);
  log.Add(LogEntryKind::File, "C:\\x");
  log.AddCommon("y");
  for (const Section section : fmt::kSectionOrder) EXPECT_TRUE(log.Entries(section).empty());
  int writes = 0;
  log.Write([&writes](const std::string&, const std::string&) { ++writes; });
  EXPECT_EQ(writes, 0);
  EXPECT_FALSE(log.IsWritten());
}

// Write runs at most once. The log counts as written even when the sink throws, the exception
// reaches the caller, and any later Write does nothing.
TEST(UninstallLog, WritesOnceEvenWhenTheFirstWriteFailed) {
  UninstallLog log = UninstallLog::Recording(DemoStart());
  int writes = 0;
  std::string path;
  log.Write([&](const std::string& p, const std::string&) {
    ++writes;
    path = p;
  });
  log.Write([&](const std::string&, const std::string&) { ++writes; });
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(path, "C:\\Program Files\\Demo\\setup.log");

  UninstallLog failing = UninstallLog::Recording(DemoStart());
  EXPECT_THROW(failing.Write([](const std::string&, const std::string&) { throw std::runtime_error("full"); }),
               std::runtime_error);
  EXPECT_TRUE(failing.IsWritten());
  failing.Write([&](const std::string&, const std::string&) { ++writes; });
  EXPECT_EQ(writes, 1);
}

// Replaces every occurrence of three placeholders with fixed test values, the product first and
// the folder last.
std::string Expanded(std::string_view row) {
  std::string text(row);
  const std::pair<const char*, const char*> variables[] = {
      {"%ProductName%", "Demo"},
      {"%AddRemoveProgramsDescription%", "Demo 1.0"},
      {"%AppDir%", "C:\\Program Files\\Demo"},
  };
  for (const auto& [name, value] : variables)
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name))
      text.replace(at, std::string_view(name).size(), value);
  return text;
}

// kUninstallRegistrationRows holds four rows with placeholders. They are the product's key under
// HKLM in the uninstall list, DisplayName from the description, UninstallString as the quoted
// uninstaller path, and QuietUninstallString as the same path with " -q".
TEST(UninstallRegistration, FourRowsMakeTheKeyAndItsThreeValues) {
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
  const RegistryRow keyRow = ParseRegistryRow(Expanded(kUninstallRegistrationRows[0]));
  EXPECT_EQ(keyRow.type, RegistryRecordType::Key);
  EXPECT_EQ(keyRow.root, RegistryHive::LocalMachine);
  EXPECT_EQ(keyRow.subkey, key);

  const RegistryRow name = ParseRegistryRow(Expanded(kUninstallRegistrationRows[1]));
  EXPECT_EQ(name.type, RegistryRecordType::Value);
  EXPECT_EQ(name.subkey, key);
  EXPECT_EQ(name.valueName, "DisplayName");
  EXPECT_EQ(name.valueType, "S");
  EXPECT_EQ(name.data, "Demo 1.0");

  const RegistryRow command = ParseRegistryRow(Expanded(kUninstallRegistrationRows[2]));
  EXPECT_EQ(command.subkey, key);
  EXPECT_EQ(command.valueName, "UninstallString");
  EXPECT_EQ(command.data, "\"C:\\Program Files\\Demo\\uninstall.exe\"");
  const RegistryValueData stored = ConvertRegistryValue(command.valueType, command.data);
  EXPECT_EQ(stored.type, kRegString);
  // Here the stored bytes are the text plus a closing zero, so the size is the data size plus one.
  EXPECT_EQ(stored.bytes.size(), command.data.size() + 1);

  // The quoted uninstaller with its quiet switch, as written; a folder
  // with blanks cannot make it start another program.
  const RegistryRow quiet = ParseRegistryRow(Expanded(kUninstallRegistrationRows[3]));
  EXPECT_EQ(quiet.type, RegistryRecordType::Value);
  EXPECT_EQ(quiet.subkey, key);
  EXPECT_EQ(quiet.valueName, "QuietUninstallString");
  EXPECT_EQ(quiet.valueType, "S");
  EXPECT_EQ(quiet.data, "\"C:\\Program Files\\Demo\\uninstall.exe\" -q");
}

// The rows as the installer applies them, with the values put in; a comma
// in a value stays inside its field.
struct RegistrationCase {
  const char* product;
  const char* description;
  const char* appDir;
  const char* key;  // below the list of installed programs
  const char* displayName;
  const char* uninstallString;
};

// UninstallRegistrationRows fills in product, description and folder itself and escapes their
// commas, so each value stays in its field. A description that already holds "&comma;" reads back
// as a comma, and "%...%" inside a value stays as written.
TEST(UninstallRegistration, ValuesWithCommasStayInTheirFields) {
  const RegistrationCase cases[] = {
      {"Demo", "Demo 1.0", "C:\\Program Files\\Demo", "Demo", "Demo 1.0", "\"C:\\Program Files\\Demo\\uninstall.exe\""},
      {"Pixora, Inc. Tool", "Pixora, the photo tool", "C:\\Apps\\Pixora, Inc", "Pixora, Inc. Tool",
       "Pixora, the photo tool", "\"C:\\Apps\\Pixora, Inc\\uninstall.exe\""},
      // A description written with the row escape, as a script may do.
      {"Demo", "Demo&comma; version 2", "C:\\Demo", "Demo", "Demo, version 2", "\"C:\\Demo\\uninstall.exe\""},
      // References in the values are not expanded a second time.
      {"100%ProductName%", "%AppDir%", "C:\\D", "100%ProductName%", "%AppDir%", "\"C:\\D\\uninstall.exe\""},
  };
  const std::string list = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  for (const RegistrationCase& c : cases) {
    const auto rows = UninstallRegistrationRows(c.product, c.description, c.appDir);
    const RegistryRow key = ParseRegistryRow(rows[0]);
    EXPECT_EQ(key.type, RegistryRecordType::Key) << c.product;
    EXPECT_EQ(key.root, RegistryHive::LocalMachine) << c.product;
    EXPECT_EQ(key.subkey, list + c.key);

    const RegistryRow name = ParseRegistryRow(rows[1]);
    EXPECT_EQ(name.subkey, list + c.key);
    EXPECT_EQ(name.valueName, "DisplayName") << c.product;
    EXPECT_EQ(name.valueType, "S") << c.product;
    EXPECT_EQ(name.data, c.displayName);

    const RegistryRow command = ParseRegistryRow(rows[2]);
    EXPECT_EQ(command.subkey, list + c.key);
    EXPECT_EQ(command.valueName, "UninstallString") << c.product;
    EXPECT_EQ(command.valueType, "S") << c.product;
    EXPECT_EQ(command.data, c.uninstallString);

    const RegistryRow quiet = ParseRegistryRow(rows[3]);
    EXPECT_EQ(quiet.subkey, list + c.key);
    EXPECT_EQ(quiet.valueName, "QuietUninstallString") << c.product;
    EXPECT_EQ(quiet.data, std::string(c.uninstallString) + " -q");
  }
}

// The record helpers join fields with commas and write a comma inside a key, value name or font
// path as "&comma;". SplitLogRecord splits at commas and turns the escape back. An empty record
// gives one empty field, trailing commas give empty fields, and "&comma" without its semicolon
// stays as it is.
TEST(LogRecords, CommasInsideFieldsSurviveTheSplit) {
  EXPECT_EQ(fmt::RegistryKeyRecord("HKLM", "Software\\Demo"), "HKLM,Software\\Demo");
  EXPECT_EQ(fmt::RegistryValueRecord("HKCR", ".abc", "(Default)"), "HKCR,.abc,(Default)");
  EXPECT_EQ(fmt::RegistryValueRecord("HKCU", "Software\\A,B", "x,y"), "HKCU,Software\\A&comma;B,x&comma;y");
  EXPECT_EQ(fmt::FontRecord("C:\\F\\a,b.ttf", "Demo (TrueType)"), "C:\\F\\a&comma;b.ttf,Demo (TrueType)");
  EXPECT_EQ(fmt::SplitLogRecord("HKCU,Software\\A&comma;B,x&comma;y"), (Lines{"HKCU", "Software\\A,B", "x,y"}));
  EXPECT_EQ(fmt::SplitLogRecord(""), Lines{""});
  EXPECT_EQ(fmt::SplitLogRecord("a,,"), (Lines{"a", "", ""}));
  EXPECT_EQ(fmt::SplitLogRecord("&comma"), Lines{"&comma"});
}

// ScrambleLog XORs each byte with LogMask and reports whether it changed the text; the result
// keeps its size and holds no CR LF pair.
TEST(LogScramble, XorsEveryByteOnceAndItsInverseGivesTheTextBack) {
  UninstallLog log = RecordSmallRun();
  const std::string text = WrittenText(log);
  std::string stored = text;
  ASSERT_TRUE(fmt::ScrambleLog(stored));
  ASSERT_EQ(stored.size(), text.size());
  EXPECT_NE(stored.front(), '[');
  for (std::size_t i = 0; i < text.size(); ++i)
    ASSERT_EQ(static_cast<std::uint8_t>(stored[i]), static_cast<std::uint8_t>(text[i]) ^ fmt::LogMask) << i;
  EXPECT_EQ(stored.find("\r\n"), std::string::npos) << "no line of the text stays readable";

  // Scrambling again changes nothing; unscrambling gives the text byte for byte.
  std::string again = stored;
  // Text already masked is left as it is and reported false. UnscrambleLog restores it byte for
  // byte and likewise refuses a second pass.
  EXPECT_FALSE(fmt::ScrambleLog(again));
  EXPECT_EQ(again, stored);
  ASSERT_TRUE(fmt::UnscrambleLog(stored));
  EXPECT_EQ(stored, text);
  // A text log (the script asked for one) is left as it is.
  EXPECT_FALSE(fmt::UnscrambleLog(stored));
  EXPECT_EQ(stored, text);
}

// Empty text, and text that does not begin with '[', is not masked.
TEST(LogScramble, LeavesEmptyAndForeignFilesAlone) {
  std::string empty;
  EXPECT_FALSE(fmt::ScrambleLog(empty));
  std::string foreign = "COMMON]\r\n";
  EXPECT_FALSE(fmt::ScrambleLog(foreign));
  EXPECT_EQ(foreign, "COMMON]\r\n");
}

// ReadUninstallLog accepts the text masked or plain. Entries keeps each list oldest first while
// the file has it newest first, so reversing Entries gives what is read; COMMON keeps its order
// both ways.
TEST(LogReader, ReadsTheWrittenLogBackScrambledOrNot) {
  UninstallLog log = RecordSmallRun();
  std::string stored = WrittenText(log);
  const auto plain = ReadUninstallLog(stored);
  fmt::ScrambleLog(stored);
  const auto scrambled = ReadUninstallLog(stored);
  ASSERT_TRUE(plain.has_value());
  ASSERT_TRUE(scrambled.has_value());
  for (const Section section : fmt::kSectionOrder) {
    Lines expected = log.Entries(section);
    if (section != Section::Common) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(plain->Lines(section), expected) << fmt::SectionName(section);
    EXPECT_EQ(scrambled->Lines(section), expected) << fmt::SectionName(section);
  }
  // The newest value record, UninstallString, comes first, and its last field is the value name.
  EXPECT_EQ(fmt::SplitLogRecord(plain->Lines(Section::RegValues).front()).back(), "UninstallString");
}

// A section of unknown name is passed over with its lines. A final line without CR LF is still
// taken, and sections the text lacks read as empty.
TEST(LogReader, PassesOverUnknownSectionsAndTakesAnUnendedLastLine) {
  const auto contents =
      ReadUninstallLog("[COMMON]\r\nApplication_Name=X\r\n[EXTRA]\r\nskipped\r\n[APPFILES]\r\nC:\\a\r\nC:\\b");
  ASSERT_TRUE(contents.has_value());
  EXPECT_EQ(contents->Lines(Section::Common), Lines{"Application_Name=X"});
  EXPECT_EQ(contents->Lines(Section::AppFiles), (Lines{"C:\\a", "C:\\b"}));
  for (const Section section : {Section::StdFiles, Section::RunApps}) EXPECT_TRUE(contents->Lines(section).empty());
}

// Empty text is refused, and so is one byte that reads 'x' once unmasked, not a section header.
TEST(LogReader, RefusesWhatIsNoLog) {
  EXPECT_FALSE(ReadUninstallLog("").has_value());
  std::string scrambledGarbage = "x";
  scrambledGarbage[0] = static_cast<char>('x' ^ fmt::LogMask);
  EXPECT_FALSE(ReadUninstallLog(scrambledGarbage).has_value());
}

}  // namespace

namespace {

// One detail value as parsed back: name, type letter and data.
struct DetailValue {
  std::string name;
  std::string type;
  std::string data;
};

// Parses every detail row, checks that each is a value in the product's uninstall key under HKLM,
// and keeps only name, type and data.
std::vector<DetailValue> ParsedDetails(std::string_view product, const UninstallRegistrationDetails& details) {
  std::vector<DetailValue> values;
  for (const std::string& row : UninstallRegistrationDetailRows(product, details)) {
    const RegistryRow parsed = ParseRegistryRow(row);
    EXPECT_EQ(parsed.type, RegistryRecordType::Value) << row;
    EXPECT_EQ(parsed.root, RegistryHive::LocalMachine) << row;
    EXPECT_EQ(parsed.subkey, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::string(product)) << row;
    values.push_back({parsed.valueName, parsed.valueType, parsed.data});
  }
  return values;
}

}  // namespace

// The values come in a fixed order, and the texts keep their commas. EstimatedSize is a "D" row
// whose data is hexadecimal: 2049 is 0x801, written "801". NoModify and NoRepair are set to 1.
TEST(UninstallRegistration, DetailsGiveEveryDocumentedValueWithCommasKept) {
  UninstallRegistrationDetails details;
  details.version = "1.2.3";
  details.publisher = "Pixora Team, Ltd.";
  details.icon = "C:\\Apps\\Pixora, Inc\\pixora.exe,0";
  details.appDir = "C:\\Apps\\Pixora, Inc";
  details.aboutUrl = "https://pixora.example.org/";
  details.helpUrl = "https://pixora.example.org/help";
  details.estimatedSizeKb = 2049;
  details.installDate = "20261214";
  const std::vector<DetailValue> values = ParsedDetails("Pixora, Inc. Tool", details);
  const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
      {"DisplayVersion", "S", "1.2.3"},
      {"Publisher", "S", "Pixora Team, Ltd."},
      {"DisplayIcon", "S", "C:\\Apps\\Pixora, Inc\\pixora.exe,0"},
      {"InstallLocation", "S", "C:\\Apps\\Pixora, Inc"},
      {"EstimatedSize", "D", "801"},
      {"InstallDate", "S", "20261214"},
      {"URLInfoAbout", "S", "https://pixora.example.org/"},
      {"HelpLink", "S", "https://pixora.example.org/help"},
      {"NoModify", "D", "1"},
      {"NoRepair", "D", "1"},
  };
  ASSERT_EQ(values.size(), expected.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i].name, std::get<0>(expected[i]));
    EXPECT_EQ(values[i].type, std::get<1>(expected[i])) << values[i].name;
    EXPECT_EQ(values[i].data, std::get<2>(expected[i])) << values[i].name;
  }
  // The double words are stored as the numbers they name.
  const RegistryValueData size = ConvertRegistryValue("D", values[4].data);
  EXPECT_EQ(size.type, kRegDword);
  // Converted, "801" gives the double word 0x801 as four little-endian bytes: 01 08 00 00.
  EXPECT_EQ(size.bytes, (std::vector<std::uint8_t>{0x01, 0x08, 0, 0}));
}

// An empty text detail writes no value, but EstimatedSize, NoModify and NoRepair are written even
// then.
TEST(UninstallRegistration, TextsTheScriptLacksWriteNoValueButSizeAndFlagsStay) {
  UninstallRegistrationDetails details;
  details.appDir = "C:\\Demo";
  details.installDate = "20260101";
  std::vector<std::string> names;
  for (const DetailValue& value : ParsedDetails("Demo", details)) names.push_back(value.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"InstallLocation", "EstimatedSize", "InstallDate", "NoModify", "NoRepair"}));
}

// EstimatedSizeKb adds the sizes sizeOf reports, counts a path once whatever its case, passes over
// paths sizeOf cannot find, and rounds up to whole kilobytes. An empty list gives 0, 1000 bytes
// give 1, and 1000 + 25 = 1025 bytes give 2. A sum above 0xFFFFFFFF kilobytes, such as 5 × 2^30,
// gives 0xFFFFFFFF.
TEST(UninstallRegistration, EstimatedSizeCountsEachPresentFileOnceRoundedUpToKilobytes) {
  const std::map<std::string, std::uint64_t> sizes = {
      {"C:\\A\\a.exe", 1000}, {"C:\\A\\b.dll", 25}, {"C:\\W\\big.dat", 5ull * 1024 * 1024 * 1024 * 1024}};
  const auto sizeOf = [&sizes](const std::string& path) -> std::optional<std::uint64_t> {
    const auto found = sizes.find(path);
    if (found == sizes.end()) return std::nullopt;
    return found->second;
  };
  EXPECT_EQ(EstimatedSizeKb({}, sizeOf), 0u);
  EXPECT_EQ(EstimatedSizeKb({"C:\\A\\a.exe"}, sizeOf), 1u);
  EXPECT_EQ(EstimatedSizeKb({"C:\\A\\a.exe", "C:\\A\\b.dll"}, sizeOf), 2u);  // 1025 bytes
  // Listed twice (in another case too), and a file that is gone.
  EXPECT_EQ(EstimatedSizeKb({"C:\\A\\a.exe", "c:\\a\\A.EXE", "C:\\A\\gone.txt"}, sizeOf), 1u);
  // More than a double word holds: the largest the value can say.
  EXPECT_EQ(EstimatedSizeKb({"C:\\W\\big.dat"}, sizeOf), 0xFFFFFFFFu);
}

// InstallDateText writes the year in four digits and the month and day in two, padded with zeros.
TEST(UninstallRegistration, InstallDateIsEightDigits) {
  EXPECT_EQ(InstallDateText(2026, 12, 14), "20261214");
  EXPECT_EQ(InstallDateText(2027, 1, 5), "20270105");
}
