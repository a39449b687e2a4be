#pragma once
// The quiet run of setup.exe ("-q"): the whole installation with no window
// and no message box at all. Every question gets the answer that keeps the
// machine safe and the installation whole: the default language, folders
// and icon choices of the script (or the folder of "-t"), an earlier
// installation of the product installed over, a file in use replaced at
// the next restart, no readme, no application start and never a restart.
// Anything that goes wrong ends the run, taken back, with its exit code;
// the log tells what happened.

#include "core/driver/driver_rules.h"

class RunLog;

// Returns the exit code (QuietExitCode); the log's last line names it.
int RunQuietSetup(const CommandLine& line, RunLog& log);
