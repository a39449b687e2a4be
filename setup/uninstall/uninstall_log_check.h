#pragma once
// Checks setup.log before anything is removed. The uninstaller acts on
// every path and key the log names, so a log that is damaged, cut short or
// not a log of this installer at all is refused as a whole, with the
// reason, before a single item is touched.

#include <optional>
#include <string>

#include "engine/uninstall_log_reader.h"

struct CheckedLog {
  std::optional<UninstallLogContents> contents;  // set when the log can be used
  std::string problem;                           // why not, otherwise
};

// Takes the stored bytes, scrambled or not. Accepted only when the text
// starts with a section header, every one of the eleven sections is
// present, COMMON has its 16 lines with the application name first, every
// path is a full path (drive or network) that fits 259 characters, every
// registry line names a known root and a key, and no line holds a
// control character.
CheckedLog CheckUninstallLog(std::string bytes);
