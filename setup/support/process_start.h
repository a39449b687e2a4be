#pragma once
// Starting another program as a process, the one way the installer and
// the uninstaller do it. The program is always given to the system by its
// full name as well as at the start of the command line, so the system
// never guesses where an unquoted path with blanks ends, and no search
// order decides which program runs. Handles are never inherited.

#include <windows.h>

#include <optional>
#include <string>

#include "support/win_handles.h"

struct ProcessStart {
  std::string program;      // the program file, in full
  std::string commandLine;  // the whole command line, the program's own name first
  // The working folder; empty: the system folder, never the caller's
  // current folder, which may be a download folder anybody can write to.
  std::string folder;
  // How its first window shows (SW_HIDE, SW_SHOWNORMAL, ...); nothing: as
  // the program itself decides.
  std::optional<WORD> show;
};

// Starts the process and gives back its handle, or an empty handle when it
// could not be started. Its thread handle is closed at once.
UniqueHandle StartProcess(const ProcessStart& start);

// Waits up to `timeoutMs` for the process to end; its exit code, or nothing
// when it did not end in time or the code cannot be read.
std::optional<DWORD> WaitForExitCode(const UniqueHandle& process, DWORD timeoutMs = INFINITE);
