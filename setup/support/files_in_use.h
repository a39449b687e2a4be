#pragma once
// Whether a running program holds a file, found without changing it.

#include <windows.h>

#include <string>
#include <vector>

#include "support/files_in_use_rules.h"

// True when the file exists and cannot be opened for writing and deleting
// while sharing everything: some program holds it without letting others
// write or delete it (a running program's own file counts). A missing
// file, or one this user may not write, is not in use.
bool IsFileInUse(const std::string& path);

// Those of `paths` that are in use, in their order.
std::vector<std::string> FilesInUse(const std::vector<std::string>& paths);

// The question as a message box with Abort, Retry and Ignore (Retry the
// default); Abort means Cancel. The box has no Cancel button, so Esc and
// the close button do nothing: the user has to choose.
InUseChoice AskAboutFilesInUse(HWND owner, const ScreenText& text, const ScreenText& caption);
