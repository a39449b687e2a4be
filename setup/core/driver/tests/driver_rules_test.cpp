/*
 * Tests of the driver's pure rules, on plain values with no windows or registry: the page, message
 * and dialog resource tables; the command line, both -i, -d and -s and the unattended -q, -t, -l
 * and -?; the Windows version requirement check; the plan for starting a program or document; and
 * how each run end becomes a quiet or an interactive exit code and appears in the help text.
 */
#include "core/driver/driver_rules.h"
#include "core/driver/unattended_rules.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>

#include "core/driver/main_window_commands.h"
#include "ui/res/dialog_resources.h"
#include "ui/result_codes.h"

// PageMessage and PageOfMessage must invert each other for every page; Closing has a message but
// no dialog, so its resource is 0.
TEST(DriverPages, EveryPageHasItsMessageAndResource) {
  const struct {
    SetupPage page;
    int message;
    int resource;
  } table[] = {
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
  for (const auto& row : table) {
    EXPECT_EQ(PageMessage(row.page), row.message) << static_cast<int>(row.page);
    EXPECT_EQ(PageOfMessage(row.message), row.page) << row.message;
    EXPECT_EQ(PageDialogResource(row.page), row.resource) << static_cast<int>(row.page);
  }
  // The results and the other commands of the same number space show no page.
  for (int other :
       {0, result::Exit, command::Start, result::Next, result::Back, 1030, 1042, 1044, command::ReadmeClosed})
    EXPECT_EQ(PageOfMessage(other), SetupPage::None) << other;
  // None has no message, so it cannot be posted by accident.
  EXPECT_EQ(PageMessage(SetupPage::None), 0);
}

struct CommandLineCase {
  std::vector<std::string> arguments;
  bool imitation;
  std::optional<std::string> sourceDir;
};

// gtest calls this to name a parameter in failure output, so each argument is shown quoted.
void PrintTo(const CommandLineCase& c, std::ostream* out) {
  *out << "arguments";
  for (const std::string& argument : c.arguments) *out << " '" << argument << "'";
}

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, Parses) {
  const CommandLine parsed = ParseCommandLine(GetParam().arguments);
  EXPECT_EQ(parsed.imitation, GetParam().imitation);
  EXPECT_EQ(parsed.sourceDir, GetParam().sourceDir);
}

// Switches ignore case; -x and -s set neither field; -d takes the next argument even when it looks
// like a switch, so {"-d", "-i"} gives the folder "-i" and no imitation; a trailing -d leaves the
// folder unset; the last -d wins; "-ii" and a bare "i" are not switches.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(CommandLineCase{{}, false, std::nullopt}, CommandLineCase{{"-i"}, true, std::nullopt},
                    CommandLineCase{{"-I"}, true, std::nullopt}, CommandLineCase{{"-x"}, false, std::nullopt},
                    CommandLineCase{{"-s"}, false, std::nullopt}, CommandLineCase{{"-S", "-i"}, true, std::nullopt},
                    CommandLineCase{{"-d", "C:\\pkg"}, false, std::string("C:\\pkg")},
                    CommandLineCase{{"-D", "x", "-i"}, true, std::string("x")},
                    CommandLineCase{{"-d", "-i"}, false, std::string("-i")},
                    CommandLineCase{{"-i", "-d"}, true, std::nullopt},
                    CommandLineCase{{"-d", "a", "-d", "b"}, false, std::string("b")},
                    CommandLineCase{{"-ii"}, false, std::nullopt}, CommandLineCase{{"i"}, false, std::nullopt}));

namespace {
// Fields are platform, major and minor: platform 1 is the Windows 95 family and 2 the NT family,
// so 1.4.10 is Windows 98 and 2.5.1 is XP.
const OsVersion kWin95{1, 4, 0};
const OsVersion kWin98{1, 4, 10};
const OsVersion kWinME{1, 4, 90};
const OsVersion kNT4{2, 4, 0};
const OsVersion kWin2000{2, 5, 0};
const OsVersion kWinXP{2, 5, 1};
const OsVersion kWin7{2, 6, 1};
}  // namespace

// Default settings refuse every listed version by name; allowing the version's own index or
// setting anyWindows lets it pass. The ASSERT ties the table to kWindowsRequirementCount, so a new
// entry must also get a row here.
TEST(Requirements, EachVersionFailsByNameWhenNotAllowed) {
  // Each version's place in kWindowsRequirements and the name it is refused with.
  const struct {
    OsVersion version;
    std::size_t index;
    const char* name;
  } table[] = {{kWin95, 0, "Windows 95"}, {kWin98, 1, "Windows 98"},     {kWinME, 2, "Windows ME"},
               {kNT4, 3, "Windows NT4"},  {kWin2000, 4, "Windows 2000"}, {kWinXP, 5, "Windows XP"}};
  ASSERT_EQ(kWindowsRequirementCount, std::size(table));
  for (const auto& row : table) {
    RequirementSettings settings;
    EXPECT_EQ(FailedRequirement(settings, row.version), std::optional<std::string>(row.name)) << row.name;
    settings.allowed[row.index] = true;
    EXPECT_EQ(FailedRequirement(settings, row.version), std::nullopt) << row.name;
    RequirementSettings any;
    any.anyWindows = true;
    EXPECT_EQ(FailedRequirement(any, row.version), std::nullopt) << row.name;
  }
}

// Only the running version's entry is looked at: Windows 7 has no entry and passes with everything
// refused, and allowing 98 does not help XP.
TEST(Requirements, OnlyTheRunningVersionCounts) {
  RequirementSettings settings;
  for (bool& allowed : settings.allowed) allowed = false;
  EXPECT_EQ(FailedRequirement(settings, kWin7), std::nullopt);
  settings.allowed[1] = true;  // 98 allowed, the rest not
  EXPECT_EQ(FailedRequirement(settings, kWin98), std::nullopt);
  EXPECT_EQ(FailedRequirement(settings, kWinXP), std::optional<std::string>("Windows XP"));
}

struct StartCase {
  std::string pathname;
  bool asProcess;
  std::string program;
  std::string commandLine;
  std::string folder;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << "'" << c.pathname << "'"; }

class ApplicationStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(ApplicationStartTest, Plans) {
  const ApplicationStart start = PlanApplicationStart(GetParam().pathname);
  EXPECT_EQ(start.asProcess, GetParam().asProcess);
  EXPECT_EQ(start.program, GetParam().program);
  EXPECT_EQ(start.commandLine, GetParam().commandLine);
  EXPECT_EQ(start.folder, GetParam().folder);
}

// The desktop's shell is handed the program and what follows it apart.
TEST(ApplicationStart, ArgumentsAreTheCommandLineAfterTheProgram) {
  EXPECT_EQ(PlanApplicationStart("C:\\App\\tool.exe -x C:\\data\\f.txt").arguments, "-x C:\\data\\f.txt");
  EXPECT_EQ(PlanApplicationStart("\"C:\\A b\\t.exe\"   /q \"x y\"").arguments, "/q \"x y\"");
  EXPECT_EQ(PlanApplicationStart("C:\\App\\tool.exe").arguments, "");
  EXPECT_EQ(PlanApplicationStart("C:\\App\\tool.exe   ").arguments, "");
  EXPECT_EQ(PlanApplicationStart("C:\\Docs\\readme.txt").arguments, "");
}

// A path ending in lower-case ".exe" is started as a process: the command line quotes the program
// and keeps its arguments, and the folder is the program's directory. Other files, including
// "PIXORA.EXE" in upper case, are not started as a process and get an empty command line; a name
// without a folder gets an empty folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationStartTest,
    testing::Values(StartCase{"C:\\Program Files\\Pixora\\pixora.exe", true, "C:\\Program Files\\Pixora\\pixora.exe",
                              "\"C:\\Program Files\\Pixora\\pixora.exe\"", "C:\\Program Files\\Pixora"},
                    StartCase{"C:\\App\\tool.exe -x C:\\data\\f.txt", true, "C:\\App\\tool.exe",
                              "\"C:\\App\\tool.exe\" -x C:\\data\\f.txt", "C:\\App"},
                    StartCase{"\"C:\\A b\\t.exe\" /q", true, "C:\\A b\\t.exe", "\"C:\\A b\\t.exe\" /q", "C:\\A b"},
                    StartCase{"C:\\Docs\\readme.txt", false, "C:\\Docs\\readme.txt", "", "C:\\Docs"},
                    StartCase{"C:\\App\\PIXORA.EXE", false, "C:\\App\\PIXORA.EXE", "", "C:\\App"},
                    StartCase{"notes.htm", false, "notes.htm", "", ""},
                    StartCase{"run.exe", true, "run.exe", "\"run.exe\"", ""}));

// Each case gives the arguments and the expected quiet and help flags, -t folder, -l file and
// count of problems; "-l -" stands for standard output as kStandardOutputLog.
TEST(UnattendedCommandLine, QuietFolderLogAndHelpAreRead) {
  const struct {
    std::vector<std::string> arguments;
    bool quiet;
    bool help;
    std::optional<std::string> targetDir;
    std::optional<std::string> logFile;
    std::size_t problems;
  } cases[] = {
      {{"-q"}, true, false, std::nullopt, std::nullopt, 0},
      {{"-Q", "-i"}, true, false, std::nullopt, std::nullopt, 0},
      {{"-q", "-t", "C:\\Tools\\Pixora", "-l", "C:\\Logs\\setup.txt"},
       true,
       false,
       "C:\\Tools\\Pixora",
       "C:\\Logs\\setup.txt",
       0},
      {{"-T", "C:\\Program Files\\Pixora"}, false, false, "C:\\Program Files\\Pixora", std::nullopt, 0},
      {{"-l", "-"}, false, false, std::nullopt, std::string(kStandardOutputLog), 0},
      {{"-?"}, false, true, std::nullopt, std::nullopt, 0},
      {{"/?", "-q"}, true, true, std::nullopt, std::nullopt, 0},
      // A switch where the value should be is not taken as the value.
      {{"-t", "-q"}, true, false, std::nullopt, std::nullopt, 1},
      {{"-t", "/q"}, false, false, std::nullopt, std::nullopt, 1},
      {{"-t", "-"}, false, false, std::nullopt, std::nullopt, 1},
      {{"-l", "-q"}, true, false, std::nullopt, std::nullopt, 1},
      {{"-q", "-t"}, true, false, std::nullopt, std::nullopt, 1},
      {{"-l"}, false, false, std::nullopt, std::nullopt, 1},
      {{"-t", "-l"}, false, false, std::nullopt, std::nullopt, 2},
      // The last of a repeated switch counts.
      {{"-t", "C:\\a", "-t", "C:\\b"}, false, false, "C:\\b", std::nullopt, 0},
      // Only the whole switch counts.
      {{"-quiet", "-tC:\\a", "/q"}, false, false, std::nullopt, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "'" + argument + "' ";
    const CommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.quiet, c.quiet) << shown;
    EXPECT_EQ(parsed.help, c.help) << shown;
    EXPECT_EQ(parsed.targetDir, c.targetDir) << shown;
    EXPECT_EQ(parsed.logFile, c.logFile) << shown;
    EXPECT_EQ(parsed.problems.size(), c.problems) << shown;
  }
}

// The unattended switches do not disturb -s, -d and -i when they are mixed in one command line.
TEST(UnattendedCommandLine, TheOldSwitchesKeepTheirMeaningBesideTheNewOnes) {
  const CommandLine parsed = ParseCommandLine({"-s", "-q", "-d", "C:\\pkg", "-i", "-t", "C:\\Tools\\Pixora"});
  EXPECT_TRUE(parsed.imitation);
  EXPECT_EQ(parsed.sourceDir, std::string("C:\\pkg"));
  EXPECT_TRUE(parsed.quiet);
  EXPECT_EQ(parsed.targetDir, std::string("C:\\Tools\\Pixora"));
  EXPECT_TRUE(parsed.problems.empty());
}

// Problems keep the order of their switches and each names its switch, so a quiet run's log can
// say which one lacked its value.
TEST(UnattendedCommandLine, AProblemNamesItsSwitch) {
  const CommandLine parsed = ParseCommandLine({"-t", "-l"});
  ASSERT_EQ(parsed.problems.size(), 2u);
  EXPECT_NE(parsed.problems[0].find("-t"), std::string::npos) << parsed.problems[0];
  EXPECT_NE(parsed.problems[1].find("-l"), std::string::npos) << parsed.problems[1];
}

// Quiet and interactive codes differ for four ends: a needed restart is 3010 only when quiet, and
// a failed run-before-install program, a refused requirement and a reported failure all become
// 1603 when quiet but 1, 0 and -1 interactively. Every end must also have a non-empty meaning.
TEST(UnattendedExitCodes, QuietRunsUseTheWindowsInstallerCodes) {
  const struct {
    RunEnd end;
    int quiet;
    int interactive;
  } cases[] = {
      {RunEnd::Installed, 0, 0},
      {RunEnd::InstalledNeedsRestart, 3010, 0},
      {RunEnd::Failed, 1603, 1603},
      {RunEnd::Cancelled, 1602, 1602},
      {RunEnd::AnotherRuns, 1618, 1618},
      {RunEnd::BeforeInstallFailed, 1603, 1},
      {RunEnd::RequirementFailed, 1603, 0},
      {RunEnd::FolderRefused, 1639, 1639},
      {RunEnd::BadCommandLine, 1639, 1639},
      {RunEnd::HelpShown, 0, 0},
      {RunEnd::ReportedFailure, 1603, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuietExitCode(c.end), c.quiet) << RunEndMeaning(c.end);
    EXPECT_EQ(InteractiveExitCode(c.end), c.interactive) << RunEndMeaning(c.end);
    EXPECT_STRNE(RunEndMeaning(c.end), "");
  }
}

// The help must list each switch indented by two spaces, and each quiet exit code at the start of
// a line after two spaces and followed by a space, so that an unattended caller can look codes up.
TEST(UnattendedExitCodes, HelpListsEverySwitchAndEveryQuietCode) {
  const std::string help = SetupHelpText();
  for (const char* expected : {"-q", "-t folder", "-l file", "-l -", "-i", "-d folder", "-s", "-?"})
    EXPECT_NE(help.find(std::string("  ") + expected), std::string::npos) << expected;
  for (RunEnd end : {RunEnd::Installed, RunEnd::InstalledNeedsRestart, RunEnd::Failed, RunEnd::AnotherRuns,
                     RunEnd::BeforeInstallFailed, RunEnd::FolderRefused, RunEnd::ReportedFailure})
    EXPECT_NE(help.find("\n  " + std::to_string(QuietExitCode(end)) + " "), std::string::npos) << QuietExitCode(end);
}
