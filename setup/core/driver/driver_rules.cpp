/*
 * Holds the driver's decisions that need no window: one page table searched linearly in both
 * directions, a command-line scan that gathers switches and problems into a single CommandLine,
 * the Windows version check against the requirement table, and the split of the finish page's
 * application text into program, arguments and folder.
 */
#include "core/driver/driver_rules.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/driver/main_window_commands.h"
#include "support/path_rules.h"
#include "ui/res/dialog_resources.h"

namespace {

struct PageEntry {
  SetupPage page;
  int message;
  int resource;
};

// Each page appears once, so the first match of every lookup is the only one; Closing has a
// message but no dialog resource, and None is absent, so its lookups give 0.
constexpr PageEntry kPages[] = {
    {SetupPage::Language, command::ShowLanguage, kDialogLanguage},
    {SetupPage::Welcome, command::ShowWelcome, kDialogWelcome},
    {SetupPage::License, command::ShowLicense, kDialogLicense},
    {SetupPage::Readme, command::ShowReadme, kDialogReadme},
    {SetupPage::UserInfo, command::ShowUserInfo, kDialogUserInfo},
    {SetupPage::TargetDirectory, command::ShowTargetDirectory, kDialogTargetDir},
    {SetupPage::ProgramGroup, command::ShowProgramGroup, kDialogProgramGroup},
    {SetupPage::ProgramIconOptions, command::ShowProgramIconOptions, kDialogIconOptions},
    {SetupPage::Start, command::ShowStart, kDialogStart},
    {SetupPage::Progress, command::ShowProgress, kDialogProcess},
    {SetupPage::Finish, command::ShowFinish, kDialogFinish},
    {SetupPage::Closing, command::Closing, 0},
};

bool SameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  // The texts are equal only when both end together: "-i" matches "-I" but not "-id".
  return i == a.size() && b[i] == '\0';
}

}  // namespace

int PageMessage(SetupPage page) {
  for (const PageEntry& entry : kPages)
    if (entry.page == page) return entry.message;
  return 0;
}

SetupPage PageOfMessage(int message) {
  for (const PageEntry& entry : kPages)
    if (entry.message == message) return entry.page;
  return SetupPage::None;
}

int PageDialogResource(SetupPage page) {
  for (const PageEntry& entry : kPages)
    if (entry.page == page) return entry.resource;
  return 0;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine result;
  // The argument after a switch, unless it is missing or another switch.
  const auto valueAfter = [&arguments](std::size_t& i, bool dashAllowed) -> std::optional<std::string> {
    if (i + 1 >= arguments.size()) return std::nullopt;
    const std::string& next = arguments[i + 1];
    const bool isSwitch = !next.empty() && (next.front() == '-' || next.front() == '/');
    // A following switch is refused as a value, except the lone "-" after -l; so "-t -q" notes a
    // problem, while "-l -" sends the log to standard output.
    if (isSwitch && !(dashAllowed && next == kStandardOutputLog)) return std::nullopt;
    // Consuming the value moves the loop past it, so it is not read again as a switch.
    ++i;
    return next;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (SameIgnoringCase(argument, "-i")) {
      result.imitation = true;
    } else if (SameIgnoringCase(argument, "-d") && i + 1 < arguments.size()) {
      // Unlike -t, this takes the next argument even when it starts with a dash.
      result.sourceDir = arguments[++i];
    } else if (SameIgnoringCase(argument, "-q")) {
      result.quiet = true;
    } else if (argument == "-?" || argument == "/?") {
      result.help = true;
    } else if (SameIgnoringCase(argument, "-t")) {
      if (std::optional<std::string> folder = valueAfter(i, false))
        result.targetDir = std::move(*folder);
      else
        result.problems.push_back("The switch -t needs the destination folder after it.");
    } else if (SameIgnoringCase(argument, "-l")) {
      if (std::optional<std::string> file = valueAfter(i, true))
        result.logFile = std::move(*file);
      else
        result.problems.push_back("The switch -l needs the log file (or - for standard output) after it.");
    }
    // "-s" is accepted and changes nothing, like every other argument.
  }
  return result;
}

std::optional<std::string> FailedRequirement(const RequirementSettings& settings, const OsVersion& version) {
  if (settings.anyWindows) return std::nullopt;
  for (std::size_t i = 0; i < kWindowsRequirementCount; ++i) {
    const WindowsRequirement& requirement = kWindowsRequirements[i];
    // The allowed flags are indexed in step with the table, so the first recognised version that
    // is refused is the one named; a version that no entry recognises always passes.
    if (requirement.is(version) && !settings.allowed[i]) return std::string(requirement.name);
  }
  return std::nullopt;
}

ApplicationStart PlanApplicationStart(const std::string& pathname) {
  ApplicationStart start;
  start.folder = SplitAtLastBackslash(pathname).folder;

  const std::size_t exe = pathname.find(".exe");
  if (exe == std::string::npos) {
    start.program = pathname;
    return start;
  }
  start.asProcess = true;
  std::string program = pathname.substr(0, exe + 4);
  std::string arguments = pathname.substr(exe + 4);
  // A leading quote marks a quoted program. For "C:\Program Files\App\a.exe" -x, the program
  // becomes C:\Program Files\App\a.exe, and the arguments lose the closing quote, leaving " -x".
  if (!program.empty() && program.front() == '"') {
    program.erase(0, 1);
    if (!arguments.empty() && arguments.front() == '"') arguments.erase(0, 1);
  }
  // The working folder is that of the program; arguments with backslashes
  // of their own do not move it.
  start.folder = SplitAtLastBackslash(program).folder;
  start.program = program;
  start.commandLine = "\"" + program + "\"" + arguments;
  // Leading blanks are dropped. An all-blank or empty rest gives npos, which is clamped to the
  // size, so the arguments become empty.
  start.arguments = arguments.substr(std::min(arguments.find_first_not_of(' '), arguments.size()));
  return start;
}
