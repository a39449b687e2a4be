#pragma once
// The run of setup.exe from its configuration to its exit code: start-up in
// its fixed order, the run-before-install program, the main window and its
// message loop, the tear-down on every path and the top-level report of a
// failure.

#include <windows.h>

#include <string>
#include <vector>

// `arguments` are those after the program name. Returns the exit code: 0
// after a normal end, 1 when the run-before-install program failed, 1603
// when the installation failed and 1602 when the user cancelled it (both
// taken back), -1 after a reported failure, 1618 (kExitAnotherInstallationRuns)
// when another setup.exe or the uninstaller of the same product was running,
// in which case nothing was changed; 2 when the language file is refused;
// 1639 when a switch lacks its value or the folder of -t is not taken,
// 1622 when the log of -l cannot be written. A quiet run (-q) ends with
// the codes of QuietExitCode (unattended_rules.h): 3010 when a restart is
// needed to finish.
int RunSetup(HINSTANCE instance, const std::vector<std::string>& arguments);
