#pragma once
// How a run of setup.exe ends, and the exit code each end gives. A quiet
// run follows the Windows Installer conventions that deployment tools read
// (0, 3010, 1603, 1618); an interactive run keeps the codes it always had,
// and a failed installation is never 0 in either. Also the help text of
// "-?" and the answers a quiet run gives to every question.

#include <string>

enum class RunEnd {
  Installed,              // the installation is complete (or the user left before it began)
  InstalledNeedsRestart,  // complete; files in use are replaced at the next restart
  Failed,                 // the installation failed and was taken back
  Cancelled,              // the user cancelled it, and it was taken back
  AnotherRuns,            // another installation or removal of the product runs; nothing changed
  BeforeInstallFailed,    // the script's before-install program reported failure; nothing changed
  RequirementFailed,      // the system does not meet the script's requirement; nothing changed
  FolderRefused,          // the folder of -t cannot be installed to; nothing changed
  BadCommandLine,         // a switch lacked its value; nothing changed
  HelpShown,              // -? showed the switches and codes; nothing changed
  ReportedFailure,        // an error outside the installation itself; nothing changed
};

// Windows Installer's codes.
constexpr int kExitSuccess = 0;
constexpr int kExitRestartRequired = 3010;     // ERROR_SUCCESS_REBOOT_REQUIRED
constexpr int kExitFatalError = 1603;          // ERROR_INSTALL_FAILURE
constexpr int kExitUserCancelled = 1602;       // ERROR_INSTALL_USEREXIT
constexpr int kExitAlreadyRunning = 1618;      // ERROR_INSTALL_ALREADY_RUNNING
constexpr int kExitInvalidCommandLine = 1639;  // ERROR_INVALID_COMMAND_LINE
constexpr int kExitLogNotWritten = 1622;       // ERROR_INSTALL_LOG_FAILURE

int QuietExitCode(RunEnd end);
int InteractiveExitCode(RunEnd end);

// What an exit code of a quiet run means, for the log's last line.
const char* RunEndMeaning(RunEnd end);

// The switches and exit codes, as "-?" shows them.
std::string SetupHelpText();
