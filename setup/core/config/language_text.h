#pragma once
// The platform-free rules of the language files: the list of languages on
// offer, the one placeholder of the numbered messages, and which key of
// which section fills which text variable.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An entry of a language list holds at most this many characters.
constexpr std::size_t kMaxLanguageNameChars = 1023;

// Entry `index` (from 0) of a comma-separated language list, nothing
// trimmed and no quotes removed. An empty entry between two commas counts;
// the empty text after a final comma does not; an empty list has one empty
// entry. Without such an entry `name` becomes "English" and the result is
// false.
bool LanguageListEntry(std::string_view list, std::size_t index, std::string& name);

// The numbered messages of the STRINGS section that the installer shows.
namespace message {
constexpr int RequirementCaption = 1;        // caption of the system requirement boxes and the file error prompt
constexpr int RestartCaption = 10;           // caption of the restart question
constexpr int RestartQuestion = 11;          // the restart question
constexpr int RequirementStops = 21;         // a refused Windows ends the setup; "%1" is its name
constexpr int RequirementGoesOn = 22;        // a refused Windows is only warned about; "%1" is its name
constexpr int FailureCaption = 30;           // caption of a failed installation's message
constexpr int FileNotWritten = 31;           // a file could not be written; "%1" is the file
constexpr int ArchiveNotOpened = 32;         // the archive cannot be read; "%1" is the archive
constexpr int LogNotWritten = 33;            // a log could not be written; "%1" is the log
constexpr int BackupNotMade = 34;            // no copy of a file to be replaced; "%1" is the file
constexpr int FailureTakenBack = 35;         // the end of a failed installation's message
constexpr int FailureUnexpected = 36;        // a failure of any other kind
constexpr int FileErrorQuestion = 37;        // the file error prompt; "%1" is the file
constexpr int FileErrorChoice = 38;          // the file error prompt's Retry and Cancel
constexpr int SkippedItems = 39;             // the finish page after rows left out; "%1" is error.log
constexpr int AnotherInstallationRuns = 40;  // the product is being installed or removed; "%1" is its name
constexpr int InterruptedRunTakenBack = 41;  // a run cut off earlier has been taken back; "%1" is the product
constexpr int NotPutBack = 42;               // the heading of what that taking back could not put back
constexpr int FilesInUseCaption = 50;        // caption of the question about files a running program holds
constexpr int FilesInUseQuestion = 51;       // that question; "%1" is the list of files
constexpr int FilesInUseMore = 52;           // the list's last line beyond a handful; "%1" is the number left
}  // namespace message

// The English text of a message above, for a language file that lacks it.
const char* EnglishMessage(int number);

// `text` with its first "%1" replaced by `argument`; later ones stay.
std::string ReplaceFirstPlaceholder(std::string_view text, std::string_view argument);

// The language file's sections, in the order in which they are read.
enum class LanguageSection {
  Font,
  Reinstall,
  FileInUse,
  Language,
  Welcome,
  License,
  Readme,
  UserInfo,
  TargetDirectory,
  ChooseDirectory,
  ProgramGroup,
  ProgramIconOptions,
  Start,
  Process,
  Finish,
  ExitSetup,
};

struct TextKey {
  const char* key;
  const char* variable;
};

struct LanguageSectionKeys {
  LanguageSection section;
  const char* name;  // the section name in the file
  std::vector<TextKey> keys;
};

// Every text section with its keys, in reading order.
const std::vector<LanguageSectionKeys>& LanguageSectionTable();

// Whether a key of a page section labels a button (Next, Back, Yes, ...):
// a page without those texts cannot be answered knowingly.
bool IsButtonKey(std::string_view key);

// The exit code of a setup that refuses its language file.
constexpr int kLanguageFileRefusedExitCode = 2;

// The message of a language file that cannot carry the pages: empty when
// `missing` is empty and the file is not blank; otherwise it names the
// file and what it lacks ("[SECTION] Key, Key" per line). Built in and
// English: the file that should translate it is the one at fault.
std::string LanguageFileRefusal(std::string_view fileName, bool fileIsBlank, const std::vector<std::string>& missing);

// Ends the run when the language file cannot carry the pages; the top-level
// handler shows the message and ends with kLanguageFileRefusedExitCode.
class LanguageFileRefused {
public:
  explicit LanguageFileRefused(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

private:
  std::string message_;
};
