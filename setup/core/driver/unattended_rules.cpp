#include "core/driver/unattended_rules.h"

int QuietExitCode(RunEnd end) {
  switch (end) {
    case RunEnd::Installed: return kExitSuccess;
    case RunEnd::InstalledNeedsRestart: return kExitRestartRequired;
    case RunEnd::Failed: return kExitFatalError;
    case RunEnd::Cancelled: return kExitUserCancelled;
    case RunEnd::AnotherRuns: return kExitAlreadyRunning;
    // Deployment tools know 1603 as a failure; the log names the program.
    case RunEnd::BeforeInstallFailed: return kExitFatalError;
    // The script will not install on this system: a failure, and nothing
    // was changed, as after any failure.
    case RunEnd::RequirementFailed: return kExitFatalError;
    case RunEnd::FolderRefused:
    case RunEnd::BadCommandLine: return kExitInvalidCommandLine;
    case RunEnd::HelpShown: return kExitSuccess;
    case RunEnd::ReportedFailure: return kExitFatalError;
  }
  return kExitFatalError;
}

int InteractiveExitCode(RunEnd end) {
  switch (end) {
    // The user was asked about the restart; the code stays what it was.
    case RunEnd::InstalledNeedsRestart: return kExitSuccess;
    // The wizard tells the user, and ends as it always did when the script
    // stops on an unmet requirement.
    case RunEnd::RequirementFailed: return kExitSuccess;
    // The codes an interactive run always had; only the quiet run's are
    // those of Windows Installer.
    case RunEnd::BeforeInstallFailed: return 1;
    case RunEnd::ReportedFailure: return -1;
    default: return QuietExitCode(end);
  }
}

const char* RunEndMeaning(RunEnd end) {
  switch (end) {
    case RunEnd::Installed: return "installed";
    case RunEnd::InstalledNeedsRestart: return "installed; a restart is needed to finish";
    case RunEnd::Failed: return "failed; every change was taken back";
    case RunEnd::Cancelled: return "cancelled; every change was taken back";
    case RunEnd::AnotherRuns: return "another installation or removal of the product is running; nothing was changed";
    case RunEnd::BeforeInstallFailed: return "the before-install program failed; nothing was changed";
    case RunEnd::RequirementFailed: return "this system does not meet the requirement; nothing was changed";
    case RunEnd::FolderRefused: return "the destination folder cannot be used; nothing was changed";
    case RunEnd::BadCommandLine: return "the command line is incomplete; nothing was changed";
    case RunEnd::HelpShown: return "help shown; nothing was changed";
    case RunEnd::ReportedFailure: return "an unexpected error ended Setup; nothing was changed";
  }
  return "";
}

std::string SetupHelpText() {
  return "setup.exe [-q] [-t folder] [-l file | -l -] [-i] [-d folder] [-s] [-?]\n"
         "\n"
         "  -q          install without any window or question\n"
         "  -t folder   install into this folder instead of the default\n"
         "  -l file     write a log of the run to this file (UTF-8);\n"
         "              -l - writes it to standard output as it happens.\n"
         "              A quiet run without -l writes its log to the\n"
         "              temporary folder.\n"
         "  -i          dry run: goes through the installation, changes nothing\n"
         "  -d folder   the folder that holds the installation's files\n"
         "  -s          accepted and ignored\n"
         "  -?          this help\n"
         "\n"
         "Exit codes of a quiet run:\n"
         "  0      installed\n"
         "  3010   installed; restart the computer to finish\n"
         "  1603   failed; every change was taken back (the log says why:\n"
         "         also a failed before-install program or an unexpected error)\n"
         "  1618   another installation or removal of the product is running\n"
         "  1639   a switch lacks its value, or the -t folder cannot be used\n"
         "  1622   the log named by -l cannot be written\n"
         "An interactive run ends with 0, or 1602 when cancelled during the\n"
         "installation, 1 when the before-install program failed, -1 after\n"
         "an unexpected error it reported; the other codes as above.";
}
