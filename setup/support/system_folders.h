#pragma once
// The folders the installer and the uninstaller ask the system for, each
// asked in one place. Every answer is empty when the system gives none or
// one that does not fit a path buffer.

#include <string>

// The Windows folder (C:\Windows).
std::string WindowsFolder();
// The system folder (C:\Windows\System32, C:\Windows\System on 95 and 98).
std::string SystemFolder();
// The full path of the running program.
std::string RunningProgramPath();
