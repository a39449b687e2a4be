/*
 * Turns the uninstaller's arguments into an UninstallSwitches record and builds the two texts that
 * go with it: the refusal for unknown arguments and the dry-run listing. ParseUninstallSwitches
 * walks the arguments once and takes the file that follows "-l" as part of that switch. Whatever
 * it cannot place goes into unknown, which UnknownSwitchesMessage turns into a message that ends
 * with the kKnownSwitches table. DryRunLines joins each plan step's label from StepLabel with
 * DescribeStep's text.
 */
#include "uninstall/uninstall_switches.h"

#include <string_view>

namespace {

// One row of the help table: the switch as the user types it, with its argument, and what it does.
struct KnownSwitch {
  std::string_view name;
  std::string_view meaning;
};

constexpr KnownSwitch kKnownSwitches[] = {
    {"-i", "dry run: shows what would be removed and changes nothing"},
    {"-q", "removes the program without any window or question"},
    {"-l file", "writes a log of the run to the file (-l - : to standard output)"},
};

// Only A to Z are folded to a to z, and every other byte must match exactly, so "-I" equals "-i";
// texts of different lengths never match.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A value outside the listed cases gets an empty label.
const char* StepLabel(StepKind kind) {
  switch (kind) {
    case StepKind::RunBeforeUninstall: return "Run first";
    case StepKind::Unregister: return "Unregister";
    case StepKind::RemoveFont: return "Remove font";
    case StepKind::ReleaseSharedFile: return "Release shared file";
    case StepKind::RemoveFile: return "Remove file";
    case StepKind::DeleteValue: return "Remove registry value";
    case StepKind::RestoreValue: return "Restore registry value";
    case StepKind::DeleteKey: return "Remove registry key if empty";
    case StepKind::DeleteLog: return "Remove uninstall log";
    case StepKind::RemoveSelf: return "Remove uninstaller";
    case StepKind::RemoveFolder: return "Remove folder if empty";
  }
  return "";
}

}  // namespace

UninstallSwitches ParseUninstallSwitches(const std::vector<std::string>& arguments) {
  UninstallSwitches switches;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (EqualsIgnoringAsciiCase(argument, "-i")) {
      switches.dryRun = true;
    } else if (EqualsIgnoringAsciiCase(argument, "-q")) {
      switches.quiet = true;
    } else if (EqualsIgnoringAsciiCase(argument, "-l")) {
      // The file follows; "-" alone is standard output, any other switch
      // means the file is missing.
      const bool hasFile = i + 1 < arguments.size() && !arguments[i + 1].empty() &&
                           (arguments[i + 1] == "-" || (arguments[i + 1][0] != '-' && arguments[i + 1][0] != '/'));
      // Examples: {"-l", "-"} gives logFile "-"; {"-L", "run.txt"} gives "run.txt" and skips over
      // it. With {"-l", "/q"} the index is not advanced, so "-l (without a file)" is recorded and
      // "/q" is handled on the next pass.
      if (hasFile)
        switches.logFile = arguments[++i];
      else
        switches.unknown.push_back(argument + " (without a file)");
    } else {
      // Anything else, an empty argument included, is kept as given and in order; repeating -i or
      // -q only sets the flag again.
      switches.unknown.push_back(argument);
    }
  }
  return switches;
}

std::string UnknownSwitchesMessage(const std::vector<std::string>& unknown) {
  // The heading is singular or plural by count, and each unknown argument follows on its own
  // indented line.
  std::string text = unknown.size() == 1 ? "The uninstaller does not know this switch:"
                                         : "The uninstaller does not know these switches:";
  for (const std::string& argument : unknown) text += "\n  " + argument;
  text += "\n\nIt knows:";
  std::size_t width = 0;
  // The widest name sets the column. "-l file" has 7 characters, so "-i" gets 7 - 2 + 3 = 8 blanks
  // and "-l file" gets 3, and every meaning starts at the same column.
  for (const KnownSwitch& known : kKnownSwitches) width = known.name.size() > width ? known.name.size() : width;
  for (const KnownSwitch& known : kKnownSwitches) {
    text += "\n  ";
    text += known.name;
    text += std::string(width - known.name.size() + 3, ' ');
    text += known.meaning;
  }
  text += "\n\nNothing has been changed.";
  return text;
}

std::vector<std::string> DryRunLines(const std::vector<RemovalStep>& plan) {
  std::vector<std::string> lines;
  // There is one line per step, in plan order; an empty plan gives no lines.
  lines.reserve(plan.size());
  for (const RemovalStep& step : plan) lines.push_back(std::string(StepLabel(step.kind)) + ": " + DescribeStep(step));
  return lines;
}
