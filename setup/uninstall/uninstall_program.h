#pragma once
// uninstall.exe from start to end: reads setup.log from its own folder,
// asks, asks about files a running program holds, runs the before-uninstall
// program, removes everything the log names and itself last, and lists
// what stayed or waits for the restart. With -i it only shows what it
// would remove; with -q it shows no window at all: the removal is taken as
// confirmed, files a running program holds go at the next restart, shared
// files no program counts on any more are kept, and its log (-l, or one in
// the temporary folder) tells what happened.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/files_in_use_rules.h"
#include "uninstall/removal_plan.h"
#include "uninstall/uninstall_texts.h"

// Exit codes of uninstall.exe.
enum UninstallExit : int {
  kExitRemoved = 0,             // everything is gone (the uninstaller itself just after its end)
  kExitDeclined = 1,            // the user answered No, or Abort to files in use: nothing changed
  kExitUnusableLog = 2,         // setup.log missing, damaged or foreign: nothing changed
  kExitPreparationFailed = 3,   // the before-uninstall program failed: nothing removed
  kExitNotAll = 4,              // removed, but something stayed or waits for a restart
  kExitAlreadyRunning = 5,      // another uninstaller works on the same log: nothing changed
  kExitDryRun = 6,              // -i: what would be removed was shown; nothing changed
  kExitUnknownSwitch = 7,       // a switch the uninstaller does not know: nothing changed
  kExitRecordsChanged = 8,      // setup.log or setupreg.log differs from the registration's digest: nothing changed
  kExitLogNotWritten = 1622,    // the log -l names cannot be written: nothing changed
  kExitRestartRequired = 3010,  // -q: removed, but files in use go at the next restart
  kExitQuietNotAll = 1603,      // -q: something could not be removed (listed in the log)
  // kExitAnotherInstallationRuns (1618, support/product_lock.h): setup.exe or
  // another uninstaller of the same product is running: nothing changed
  kExitFailure = -1,  // an unexpected failure, reported in a message box
};

// `arguments`: the command line after the program name.
int RunUninstaller(HINSTANCE instance, const std::vector<std::string>& arguments);

// The plan's files that a running program holds, asked about before
// anything is removed: `ask` gets the whole question (the files named)
// and answers Retry, Ignore (they go at the next restart) or Cancel
// (nothing may change). Nothing is asked when nothing is held. A run
// without windows passes an `ask` with its fixed answer.
InUseSettlement SettleFilesInUseBeforeRemoval(const UninstallTexts& texts, const std::vector<RemovalStep>& plan,
                                              const std::function<InUseChoice(const ScreenText& question)>& ask);
