#pragma once
// ErrorLog: the lines error.log gets for rows a handler could not carry
// out, and the fixed English texts those lines start with. Each line is a
// fixed prefix immediately followed by the offending text. Writing the file
// is left to the caller, which hands in a writer.

#include <string>
#include <string_view>
#include <vector>

#include "engine/uninstall_log.h"

class ErrorLog {
public:
  // The log lives at AppDir followed by "\error.log".
  ErrorLog(UninstallLog& uninstallLog, std::string_view appDir);

  void Add(std::string_view message);
  const std::vector<std::string>& Messages() const { return messages_; }
  const std::string& Path() const { return path_; }
  // The file's text: every message followed by CR LF.
  std::string Text() const;

  // Without messages nothing happens and no file is made. Otherwise the
  // file is written, the list emptied, and error.log recorded as an
  // application file for the uninstaller. A writer that throws leaves the
  // messages and records nothing.
  void Flush(const UninstallLog::FileWriter& writeFile);

private:
  UninstallLog& uninstallLog_;
  std::string path_;
  std::vector<std::string> messages_;
};

// Registry rows.
std::string InvalidMajorKeyMessage(std::string_view root);
std::string InvalidRecordTypeMessage(std::string_view recordType);
std::string CannotCreateKeyMessage(std::string_view subkey);
std::string CannotCreateValueMessage(std::string_view subkey, std::string_view valueName, std::string_view valueType,
                                     std::string_view data);

// Shortcut rows.
constexpr std::string_view kShortcutLinkPathEmptyMessage = "bad format Shortcut record:link path is empty";
constexpr std::string_view kNoShellLinkMessage = "can't get IShellLink interface";
constexpr std::string_view kNoPersistFileMessage = "can't get IPersistFile interface";
std::string CannotMakeShortcutFolderMessage(std::string_view folder);
std::string UnknownLinkTypeMessage(std::string_view linkType);
std::string CannotSaveShortcutMessage(std::string_view linkFilePath);

// File and font rows whose entry name or target path does not fit the
// installer's 260-byte path buffers are dropped with this line.
std::string PathTooLongMessage(std::string_view path);
