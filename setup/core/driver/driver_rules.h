#pragma once
// The setup driver's decisions that need no window: the page table (each
// page's message and dialog resource), the command line, the system
// requirement check and how the installed application is started.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/config/page_list.h"
#include "core/config/windows_requirements.h"
#include "support/system_info_rules.h"

// The message that shows a page (the closing step included); 0 for None.
int PageMessage(SetupPage page);
// The page a message shows; None for any other number.
SetupPage PageOfMessage(int message);
// The dialog resource of a page; 0 for the closing step and None.
int PageDialogResource(SetupPage page);

struct CommandLine {
  bool imitation = false;
  std::optional<std::string> sourceDir;
};

// The arguments after the program name. "-i" asks for a dry run, "-s" is
// accepted, "-d" takes the next argument as the source folder without
// examining it; each compared without regard to case. Anything else, and a
// "-d" with nothing after it, is ignored.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

struct RequirementSettings {
  bool anyWindows = false;
  bool abortInstallation = false;
  // Whether each version of kWindowsRequirements is allowed, in its order.
  std::array<bool, kWindowsRequirementCount> allowed = {};
};

// The name of the first version of kWindowsRequirements that the system is
// and the script does not allow ("Windows 98"); nothing when the system
// passes (any later Windows always does).
std::optional<std::string> FailedRequirement(const RequirementSettings& settings, const OsVersion& version);

// How the finish page's application is started. A text with ".exe" in it
// (case-sensitive) is started as a process: the program is the text up to
// and including the first ".exe" (without surrounding quotes), and the rest
// are its arguments. The program is given to the system by name and quoted
// in the command line, so a folder with blanks in it can never start another
// program such as "C:\Program.exe". Any other text is opened through the
// shell. The working folder is the text before its last backslash.
struct ApplicationStart {
  bool asProcess = false;
  std::string program;      // the process's program, or the shell document
  std::string commandLine;  // for a process only
  std::string folder;       // empty: the current folder
};
ApplicationStart PlanApplicationStart(const std::string& pathname);
