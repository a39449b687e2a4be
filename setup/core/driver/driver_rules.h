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
  // An unattended run: no window and no message box at all.
  bool quiet = false;
  // The switches and exit codes were asked for.
  bool help = false;
  // The destination folder instead of the script's default, as given.
  std::optional<std::string> targetDir;
  // Where the run log goes; kStandardOutputLog for standard output.
  std::optional<std::string> logFile;
  // What was wrong with the switches, one English sentence each: a switch
  // that needs a value was given none.
  std::vector<std::string> problems;
};

// The value of "-l" that sends the log to standard output.
constexpr char kStandardOutputLog[] = "-";

// The arguments after the program name, each switch compared without regard
// to case. "-i" asks for a dry run, "-s" is accepted, "-d" takes the next
// argument as the source folder without examining it (a "-d" with nothing
// after it is ignored). "-q" asks for a quiet run, "-t" takes the next
// argument as the destination folder and "-l" as the log file ("-l -":
// standard output); when the next argument is missing or is itself a
// switch, the problem is noted. "-?" and "/?" ask for help. Anything else
// is ignored.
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
  std::string arguments;    // for a process only: the command line after the program
  std::string folder;       // empty: the current folder
};
ApplicationStart PlanApplicationStart(const std::string& pathname);
