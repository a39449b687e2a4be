#pragma once
// Opening a program or document through the desktop's own shell, the
// process of the user's desktop, rather than from this process: what the
// installer opens for the user at its end (the readme, the installed
// program) then runs with the rights of the user who sees the desktop, not
// with the administrator's rights the installer was given. Nothing is
// waited for; no handle of the started process comes back.

#include <string>

// The parts of ShellExecute: the program or document, its arguments (may be
// empty) and its working folder (empty: the system's choice); a relative
// path of either is taken from this process's current folder. True when the
// desktop's shell took the request; false when there is no desktop shell to
// ask (no shell running, another shell, a service) or it refused, and
// nothing was started. COM must be initialised on the calling thread.
bool OpenThroughDesktopShell(const std::string& file, const std::string& arguments, const std::string& folder);
