/*
 * Tests the uninstaller's command-line parsing and the texts built from it. ParseUninstallSwitches
 * takes -i (dry run), -q (quiet) and -l with a file in either letter case, and collects every
 * other argument in `unknown` in the order given. UnknownSwitchesMessage turns that list into the
 * refusal shown to the user, and DryRunLines renders a removal plan for the dry run.
 */
#include "uninstall/uninstall_switches.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One argument list, with the dry-run flag and the leftover arguments it must produce.
struct SwitchCase {
  std::vector<std::string> arguments;
  bool dryRun;
  std::vector<std::string> unknown;
};

// Only "-i" or "-I" as a whole argument counts: a slash, a bare letter, a longer word or an empty
// string is unknown, and where -i stands among the other arguments does not matter.
TEST(UninstallSwitches, OnlyTheDryRunIsKnown) {
  const SwitchCase cases[] = {
      {{}, false, {}},
      {{"-i"}, true, {}},
      {{"-I"}, true, {}},
      {{"-x"}, false, {"-x"}},
      {{"-i", "-x"}, true, {"-x"}},
      {{"/i"}, false, {"/i"}},
      {{"-s"}, false, {"-s"}},
      {{"i"}, false, {"i"}},
      {{"-in"}, false, {"-in"}},
      {{""}, false, {""}},
      {{"-x", "C:\\Temp", "-i"}, true, {"-x", "C:\\Temp"}},
  };
  for (const SwitchCase& c : cases) {
    const UninstallSwitches switches = ParseUninstallSwitches(c.arguments);
    std::string shown;
    // Quoting each argument keeps an empty one visible in a failure message.
    for (const std::string& argument : c.arguments) shown += "'" + argument + "' ";
    EXPECT_EQ(switches.dryRun, c.dryRun) << shown;
    EXPECT_EQ(switches.unknown, c.unknown) << shown;
  }
}

// After -l the next argument is the file unless it is a switch: -q is then taken as quiet and /x
// or an empty string as unknown, while a lone "-" is a file, meaning standard output.
TEST(UninstallSwitches, QuietAndItsLogAreKnown) {
  const struct {
    std::vector<std::string> arguments;
    bool dryRun;
    bool quiet;
    std::optional<std::string> logFile;
    std::vector<std::string> unknown;
  } cases[] = {
      {{"-q"}, false, true, std::nullopt, {}},
      {{"-Q", "-i"}, true, true, std::nullopt, {}},
      {{"/q"}, false, false, std::nullopt, {"/q"}},
      {{"-quiet"}, false, false, std::nullopt, {"-quiet"}},
      {{"-q", "-l", "C:\\Logs\\u.txt"}, false, true, "C:\\Logs\\u.txt", {}},
      {{"-L", "-"}, false, false, "-", {}},
      // The file is missing: the switch after it is not taken for a file.
      {{"-l"}, false, false, std::nullopt, {"-l (without a file)"}},
      {{"-l", "-q"}, false, true, std::nullopt, {"-l (without a file)"}},
      {{"-l", "/x"}, false, false, std::nullopt, {"-l (without a file)", "/x"}},
      {{"-l", ""}, false, false, std::nullopt, {"-l (without a file)", ""}},
      // The last -l counts, as for any repeated switch.
      {{"-l", "a.txt", "-l", "b.txt"}, false, false, "b.txt", {}},
  };
  for (const auto& c : cases) {
    const UninstallSwitches switches = ParseUninstallSwitches(c.arguments);
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "'" + argument + "' ";
    EXPECT_EQ(switches.dryRun, c.dryRun) << shown;
    EXPECT_EQ(switches.quiet, c.quiet) << shown;
    EXPECT_EQ(switches.logFile, c.logFile) << shown;
    EXPECT_EQ(switches.unknown, c.unknown) << shown;
  }
}

TEST(UninstallSwitches, RefusalNamesTheUnknownAndListsTheKnown) {
  EXPECT_EQ(UnknownSwitchesMessage({"-x"}),
            "The uninstaller does not know this switch:\n  -x\n\nIt knows:\n"
            "  -i        dry run: shows what would be removed and changes nothing\n"
            "  -q        removes the program without any window or question\n"
            "  -l file   writes a log of the run to the file (-l - : to standard output)\n"
            "\nNothing has been changed.");
  const std::string two = UnknownSwitchesMessage({"-x", "/q"});
  // rfind from position 0 checks only that the message begins with this text; two unknown switches
  // turn the wording to the plural.
  EXPECT_EQ(two.rfind("The uninstaller does not know these switches:\n  -x\n  /q\n\nIt knows:", 0), 0u) << two;
}

TEST(UninstallSwitches, DryRunListsEveryStepWithWhatItWouldDo) {
  std::vector<RemovalStep> plan(4);
  plan[0].kind = StepKind::RunBeforeUninstall;
  plan[0].text = "C:\\App\\cleanup.exe,--quiet";
  plan[1].kind = StepKind::RemoveFile;
  plan[1].path = "C:\\App\\pixora.exe";
  plan[2].kind = StepKind::DeleteValue;
  plan[2].root = "HKLM";
  plan[2].key = "Software\\Pixora";
  plan[2].name = "Path";
  plan[3].kind = StepKind::RemoveFolder;
  plan[3].path = "C:\\App";
  // A registry value is shown as root, key and name joined by backslashes, and the
  // RunBeforeUninstall text is shown as stored, comma included.
  EXPECT_EQ(DryRunLines(plan),
            (std::vector<std::string>{"Run first: C:\\App\\cleanup.exe,--quiet", "Remove file: C:\\App\\pixora.exe",
                                      "Remove registry value: HKLM\\Software\\Pixora\\Path",
                                      "Remove folder if empty: C:\\App"}));
  // An empty plan gives no lines.
  EXPECT_TRUE(DryRunLines({}).empty());
}

}  // namespace
