/*
 * Collects error.log's lines in memory, writes them all at once through a writer the caller
 * supplies, then records the file for the uninstaller. The free functions build each line as a
 * fixed prefix followed directly by the offending text.
 */
#include "engine/error_log.h"

namespace {

// No separator is added: Join("Path too long:", "x") gives "Path too long:x".
std::string Join(std::string_view prefix, std::string_view text) {
  std::string line(prefix);
  line += text;
  return line;
}

}  // namespace

ErrorLog::ErrorLog(UninstallLog& uninstallLog, std::string_view appDir)
    : uninstallLog_(uninstallLog), path_(Join(appDir, "\\error.log")) {}

// Messages keep the order they came in, and duplicates are kept.
void ErrorLog::Add(std::string_view message) { messages_.emplace_back(message); }

std::string ErrorLog::Text() const {
  std::string text;
  for (const std::string& message : messages_) {
    text += message;
    text += "\r\n";
  }
  return text;
}

void ErrorLog::Flush(const UninstallLog::FileWriter& writeFile) {
  if (messages_.empty()) return;
  // The list is cleared only after writeFile returns, so a writer that throws leaves the messages
  // for a later Flush.
  writeFile(path_, Text());
  messages_.clear();
  // After a normal end setup.log has been written already and this entry
  // goes nowhere; after an abort or an error it makes the uninstaller
  // remove error.log too.
  uninstallLog_.SetGroup(FileGroup::Application);
  // The group is set just before the entry is added, so error.log is listed with the application
  // files.
  uninstallLog_.Add(LogEntryKind::File, path_);
}

std::string InvalidMajorKeyMessage(std::string_view root) { return Join("Invalid major key:", root); }

std::string InvalidRecordTypeMessage(std::string_view recordType) {
  return Join("Invalid record type(need key or value):", recordType);
}

std::string CannotCreateKeyMessage(std::string_view subkey) { return Join("Cannot create key:", subkey); }

// Every part is put in single quotes without escaping, so an empty part shows as '' and a quote
// inside a part appears as it is.
std::string CannotCreateValueMessage(std::string_view subkey, std::string_view valueName, std::string_view valueType,
                                     std::string_view data) {
  std::string line = "Cannot create value:key='";
  line += subkey;
  line += "' value name='";
  line += valueName;
  line += "' value type='";
  line += valueType;
  line += "' value='";
  line += data;
  line += '\'';
  return line;
}

std::string CannotMakeShortcutFolderMessage(std::string_view folder) {
  return Join("can't make dir for shortcut:", folder);
}

std::string UnknownLinkTypeMessage(std::string_view linkType) { return Join("Unknown link type:", linkType); }

std::string CannotSaveShortcutMessage(std::string_view linkFilePath) {
  return Join("can't save shortcut:", linkFilePath);
}

std::string PathTooLongMessage(std::string_view path) { return Join("Path too long:", path); }
