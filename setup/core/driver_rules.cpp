/*
 * Holds the fixed rules the driver follows: which window message and dialog resource each page
 * uses, the -i and -d switches, the first disallowed Windows version found, and how a start
 * pathname becomes a program, working folder and command line. All lookups scan small constant
 * tables.
 */
#include "core/driver_rules.h"

#include <cctype>

namespace {

// `resource` is 0 for a page that has no dialog, such as Closing.
struct PageEntry {
  SetupPage page;
  int message;
  int resource;
};

// Lookups return the first match, and 0 or None when a value is not listed.
constexpr PageEntry kPages[] = {
    {SetupPage::Language, 1031, 145},        {SetupPage::Welcome, 1032, 130},
    {SetupPage::License, 1033, 131},         {SetupPage::Readme, 1039, 135},
    {SetupPage::UserInfo, 1040, 143},        {SetupPage::TargetDirectory, 1034, 136},
    {SetupPage::ProgramGroup, 1035, 137},    {SetupPage::ProgramIconOptions, 1036, 161},
    {SetupPage::Start, 1037, 138},           {SetupPage::Progress, 1038, 144},
    {SetupPage::Finish, 1041, 139},          {SetupPage::Closing, 1043, 0},
};

// Byte-by-byte comparison that succeeds only if both strings end together: "-I" matches "-i" but
// "-ix" does not. The cast keeps tolower off negative char values.
bool SameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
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

// A -d given as the last argument has no value and is skipped; when several -d have values, the
// last one wins.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (SameIgnoringCase(argument, "-i")) {
      result.imitation = true;
    } else if (SameIgnoringCase(argument, "-d") && i + 1 < arguments.size()) {
      result.sourceDir = arguments[++i];
    }
    // "-s" is accepted and changes nothing, like every other argument.
  }
  return result;
}

// `settings.allowed[i]` lines up with kVersions[i]; the first version that matches and is not
// allowed gives its name.
std::optional<std::string> FailedRequirement(const RequirementSettings& settings, const OsVersion& version) {
  if (settings.anyWindows) return std::nullopt;
  using Predicate = bool (*)(const OsVersion&);
  static const struct {
    Predicate is;
    const char* name;
  } kVersions[] = {
      {&IsWindows95, "Windows 95"},     {&IsWindows98, "Windows 98"},     {&IsWindowsME, "Windows ME"},
      {&IsWindowsNT4, "Windows NT4"},   {&IsWindows2000, "Windows 2000"}, {&IsWindowsXP, "Windows XP"},
  };
  for (int i = 0; i < 6; ++i)
    if (kVersions[i].is(version) && !settings.allowed[i]) return std::string(kVersions[i].name);
  return std::nullopt;
}

ApplicationStart PlanApplicationStart(const std::string& pathname) {
  ApplicationStart start;
  const std::size_t lastBackslash = pathname.rfind('\\');
  if (lastBackslash != std::string::npos) start.folder = pathname.substr(0, lastBackslash);

  // Example: "\"C:\P\a.exe\" -x" splits into "\"C:\P\a.exe" and "\" -x". Both leading quotes are
  // dropped, which gives the program C:\P\a.exe, the folder C:\P and the command line
  // "\"C:\P\a.exe\" -x". The match is case-sensitive and uses the first ".exe".
  const std::size_t exe = pathname.find(".exe");
  // Without ".exe", the whole pathname is the program and asProcess is not set.
  if (exe == std::string::npos) {
    start.program = pathname;
    return start;
  }
  start.asProcess = true;
  std::string program = pathname.substr(0, exe + 4);
  std::string arguments = pathname.substr(exe + 4);
  if (!program.empty() && program.front() == '"') {
    program.erase(0, 1);
    if (!arguments.empty() && arguments.front() == '"') arguments.erase(0, 1);
  }
  // The working folder is that of the program; arguments with backslashes
  // of their own do not move it.
  const std::size_t programBackslash = program.rfind('\\');
  start.folder = programBackslash == std::string::npos ? std::string() : program.substr(0, programBackslash);
  start.program = program;
  start.commandLine = "\"" + program + "\"" + arguments;
  return start;
}
