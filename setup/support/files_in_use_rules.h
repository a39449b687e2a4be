#pragma once
// Files of an installation that a running program still holds: the
// question a user answers about them before anything is changed, as rules
// that need no system. setup.exe asks about the files it must replace,
// uninstall.exe about the files it must remove; a run without windows
// answers the question with a fixed choice.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen_text.h"

enum class InUseChoice {
  Retry,   // look again: the user has closed the program
  Ignore,  // go on; the files still held are dealt with at the next restart
  Cancel,  // end the run without changing anything
};

struct InUseSettlement {
  bool cancelled = false;
  // The files still held when the user chose Ignore.
  std::vector<std::string> ignored;
};

// Looks for held files and asks about them until none is held, or the
// user ignores or cancels. No question when nothing is held.
InUseSettlement SettleFilesInUse(const std::function<std::vector<std::string>()>& findHeldFiles,
                                 const std::function<InUseChoice(const std::vector<std::string>&)>& ask);

// How many held files a question names before it counts the rest.
constexpr std::size_t kInUseFilesNamed = 5;

// The files for the question, one to a line and indented; beyond the
// first kInUseFilesNamed a last line `andMore` with its "%1" replaced by
// the number of files not named.
std::string InUseFileList(const std::vector<std::string>& files, std::string_view andMore);

// The whole question: `question` with its "%1" replaced by the list of
// `files` (or the list after it, when it has no "%1"), the texts in their
// own code pages and the paths in the system's.
ScreenText InUseQuestionText(const ScreenText& question, const std::vector<std::string>& files,
                             const ScreenText& andMore);
