#pragma once
// UninstallLog: what one installation run made, collected while it runs and
// written once as setup.log for the uninstaller (layout and scramble in
// uninstall_log_format.h). Writing the file is left to the caller, which
// hands in a writer; everything else is here.
//
// A no-op log (a dry run, or no uninstaller wanted) accepts every call and
// records and writes nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/earlier_values.h"
#include "engine/uninstall_log_format.h"
#include "engine/uninstall_log_reader.h"

class SettingsText;

// What kind of thing an entry names; together with the current file group
// it decides the section the entry lands in.
enum class LogEntryKind {
  File,
  Folder,
  RegisteredFile,
  Font,
  RegistryKey,
  RegistryValue,
  UninstallCommand,
};

// The current file group, set by the worker before each group of sections.
enum class FileGroup {
  Application = 0,
  System = 1,
  Shared = 2,
  Shortcut = 4,
};

// What a recording log starts with.
struct UninstallLogStart {
  std::string appDir;
  std::string productName;  // the expanded ProductName
  // The uninstaller's dialog texts, lines 0 to 14 of the language file's
  // UNINSTALL_DIALOG as they stand; missing lines are written empty.
  std::vector<std::string> dialogLines;
  // The expanded before-uninstall command row, when one is configured.
  std::optional<std::string> beforeUninstall;
  // Lines 15 to 21 of UNINSTALL_DIALOG that the language file has.
  std::vector<std::string> newerDialogLines;
  // The code page of the dialog lines; 0 (the system's) for a language
  // file that names none, which writes no LANGUAGE section.
  unsigned dialogCodePage = 0;
};

// The rows that register the product in the system's list of installed
// programs, in the syntax of REGISTRY_ENTRIES, applied in this order with
// their %name% references expanded. The uninstaller's path is quoted, so
// that a folder with spaces starts the right program.
// QuietUninstallString is the command that removes the product without a
// window, as package managers and deployment tools look for it.
constexpr std::array<std::string_view, 4> kUninstallRegistrationRows = {
    "key,HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%ProductName%",
    "value,HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%ProductName%,DisplayName,S,"
    "%AddRemoveProgramsDescription%",
    "value,HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%ProductName%,UninstallString,S,"
    "\"%AppDir%\\uninstall.exe\"",
    "value,HKLM,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%ProductName%,QuietUninstallString,S,"
    "\"%AppDir%\\uninstall.exe\" -q",
};

// The rows above with the product's name, its description and the
// application folder put in. Commas in those values are written "&comma;",
// which the registry rows turn back into commas: a name, description or
// folder with a comma in it would otherwise end its field early and leave
// a broken registration (values under a shortened key name, an uninstaller
// path cut off at the comma).
std::array<std::string, kUninstallRegistrationRows.size()> UninstallRegistrationRows(std::string_view productName,
                                                                                     std::string_view description,
                                                                                     std::string_view appDir);

// What the list of installed programs shows of the product beyond its
// name: the values Windows documents for an entry, as inventory tools and
// package managers read them. Texts come from the script; an empty one
// writes no value.
struct UninstallRegistrationDetails {
  std::string version;    // DisplayVersion
  std::string publisher;  // Publisher
  std::string icon;       // DisplayIcon: a program or icon file, optionally ",index"
  std::string appDir;     // InstallLocation
  std::string aboutUrl;   // URLInfoAbout
  std::string helpUrl;    // HelpLink
  std::uint32_t estimatedSizeKb = 0;
  std::string installDate;  // YYYYMMDD
};

// The value rows for those details below the registration key of
// `productName`, in the syntax of REGISTRY_ENTRIES (commas in the texts
// escaped as above). EstimatedSize and the two flags that hide Modify and
// Repair are double words; the flags are always written, as the product
// offers neither.
std::vector<std::string> UninstallRegistrationDetailRows(std::string_view productName,
                                                         const UninstallRegistrationDetails& details);

// The size the list of installed programs shows: the bytes of every file
// the run installed, in kilobytes rounded up. `sizeOf` gives a file's size
// (nothing when it is gone); a file listed twice counts once.
std::uint32_t EstimatedSizeKb(const std::vector<std::string>& files,
                              const std::function<std::optional<std::uint64_t>(const std::string&)>& sizeOf);

// The date as InstallDate holds it: YYYYMMDD.
std::string InstallDateText(int year, int month, int day);

// Lines 0 to 14 of UNINSTALL_DIALOG, escapes left as written, empty where
// the section has no such line.
std::vector<std::string> UninstallDialogLines(const SettingsText& language);

// Lines 15 to 21 of UNINSTALL_DIALOG as they stand, only those present
// and not empty: the uninstaller has its own text for any other.
std::vector<std::string> UninstallNewerDialogLines(const SettingsText& language);

// The "Key=Text" lines of a stored texts file beside setup.log (scrambled
// or not); none when the bytes are no such file. A line naming the
// application is passed over: the product's name is setup.log's.
std::vector<std::string> ReadUninstallTextLines(std::string bytes);

class UninstallLog {
public:
  using Section = uninstall_log_format::Section;
  // Creates the file at `path` (replacing one that exists) with `text`;
  // throws when it cannot.
  using FileWriter = std::function<void(const std::string& path, const std::string& text)>;

  static UninstallLog NoOp();
  // A recording log: its own path goes first into APPFILES (so it is
  // written last there), then the COMMON lines and the RUNAPPS line.
  static UninstallLog Recording(const UninstallLogStart& start);

  bool IsNoOp() const { return noOp_; }
  bool IsWritten() const { return written_; }
  // AppDir, a backslash unless it ends with one, and "setup.log".
  const std::string& Path() const { return path_; }

  void SetGroup(FileGroup group);
  FileGroup Group() const { return group_; }
  // An entry with a control character is not recorded: the uninstaller
  // refuses a log holding one, and no file name has one.
  void Add(LogEntryKind kind, std::string_view text);
  // Control characters (a tab or line break in a translated text) are
  // written as spaces, for the same reason.
  void AddCommon(std::string_view text);

  // The log of an earlier installation of the product into the same
  // folder. Its entries stay listed after this run's own, so that the
  // uninstaller removes what either run made; an entry both list is
  // written once, where this run puts it. Its COMMON and RUNAPPS lines give
  // way to this run's.
  void KeepEarlier(UninstallLogContents earlier);
  // Whether the earlier log lists `path` (without regard to ASCII case) as
  // one of the product's files, in any of the file sections, or as a
  // shared file.
  bool EarlierListsFile(std::string_view path) const;
  bool EarlierListsSharedFile(std::string_view path) const;

  // A registry value this run is about to write, as it is before the
  // write. Only the first state given for a value counts. Kept beside
  // setup.log, so that the uninstaller puts back what was there before.
  void RecordEarlierValue(EarlierValue value);
  // The record of the earlier installation's values: its entries win, as
  // they hold the values from before the product came.
  void KeepEarlierValues(const EarlierValues& earlier);
  const EarlierValues& EarlierValueRecord() const { return earlierValues_; }
  // Where that record is written: beside setup.log.
  const std::string& EarlierValuesPath() const { return earlierValuesPath_; }
  // Where the uninstaller's newer texts are written, beside setup.log,
  // when the language file has any.
  const std::string& UninstallTextsPath() const { return uninstallTextsPath_; }

  // A section's entries in the order they were added.
  const std::vector<std::string>& Entries(Section section) const;
  // The whole text of setup.log: sections in their fixed order, every list
  // but COMMON newest first, every line ended by CR LF.
  std::string Text() const;

  // Writes setup.log once, and before it the record of earlier values
  // when there is one (listed in APPFILES, so that the uninstaller removes
  // it once it has put them back), and the newer texts file when there are
  // such texts (listed there too). A no-op log, or one already written, does
  // nothing. The log counts as written before the writer runs, so a writer
  // that throws is not retried at the end of the configuration.
  void Write(const FileWriter& writeFile);
  // The run was taken back: nothing is written, now or later.
  void Discard() { discarded_ = true; }
  bool IsDiscarded() const { return discarded_; }

private:
  UninstallLog() = default;
  Section SectionFor(LogEntryKind kind) const;

  bool noOp_ = true;
  unsigned dialogCodePage_ = 0;
  bool written_ = false;
  bool discarded_ = false;
  std::string path_;
  std::string earlierValuesPath_;
  std::string uninstallTextsPath_;
  std::vector<std::string> newerTexts_;
  EarlierValues earlierValues_;
  FileGroup group_ = FileGroup::Application;
  std::array<std::vector<std::string>, uninstall_log_format::kSectionCount> entries_;
  std::optional<UninstallLogContents> earlier_;
};

// Whether an earlier log belongs to the product of `productName`: its
// first COMMON line names it.
bool IsLogOfProduct(const UninstallLogContents& log, std::string_view productName);
