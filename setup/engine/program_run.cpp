#include "engine/program_run.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>

#include "support/process_start.h"
#include "support/system_folders.h"

namespace {

// Started as a process. The program is both the application name and the
// first, quoted part of the command line: with the application name given,
// the system never guesses where an unquoted path with blanks ends.
bool StartDirectly(const ProgramRow& row) {
  const UniqueHandle process =
      StartProcess({row.program, DirectCommandLine(row), row.workingFolder, static_cast<WORD>(row.showCommand)});
  if (!process.IsValid()) return true;  // a program that cannot be started is not reported

  if (!WaitsForDirectStart(row)) return true;
  const std::optional<DWORD> exitCode = WaitForExitCode(process);
  if (!TakesExitCode(row) || !exitCode) return true;
  return *exitCode == 0;
}

// Opened with its associated program. The row's working folder is not
// used: the program starts in the system folder, not in the installer's
// current one. The exit code is never looked at. A document that cannot be opened is
// not reported, so the shell must not put up its own error box either: on
// the installation thread nobody could answer it.
bool OpenThroughShell(const ProgramRow& row) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = row.program.c_str();
  info.lpParameters = row.arguments.empty() ? nullptr : row.arguments.c_str();
  info.nShow = row.showCommand;
  const std::string systemFolder = SystemFolder();
  info.lpDirectory = systemFolder.empty() ? nullptr : systemFolder.c_str();
  if (!::ShellExecuteExA(&info)) return true;
  const UniqueHandle processHandle(info.hProcess);
  if (WaitsForShellStart(row) && processHandle.IsValid()) ::WaitForSingleObject(processHandle.Get(), INFINITE);
  return true;
}

}  // namespace

bool ProgramRun::Execute() const { return StartsDirectly(row_) ? StartDirectly(row_) : OpenThroughShell(row_); }
