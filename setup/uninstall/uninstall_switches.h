#pragma once
// The uninstaller's command line. "-i" asks for a dry run: the uninstaller
// reads and checks setup.log as always and shows what it would remove,
// changing nothing. "-q" removes the program without any window, "-l file"
// writes a log of the run ("-l -": to standard output). Any other argument
// is refused, with the list of the switches it knows: a switch the user
// meant as a trial must never be taken for a go-ahead.

#include <optional>
#include <string>
#include <vector>

#include "uninstall/removal_plan.h"

struct UninstallSwitches {
  bool dryRun = false;
  bool quiet = false;
  std::optional<std::string> logFile;  // "-": standard output
  std::vector<std::string> unknown;    // as given, in order; "-l" without its file too
};

// The arguments after the program name; switches compared without regard
// to case.
UninstallSwitches ParseUninstallSwitches(const std::vector<std::string>& arguments);

// The message for arguments the uninstaller does not know.
std::string UnknownSwitchesMessage(const std::vector<std::string>& unknown);

// What a real run of the plan would do, one line per step.
std::vector<std::string> DryRunLines(const std::vector<RemovalStep>& plan);
