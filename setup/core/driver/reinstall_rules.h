#pragma once
// How the uninstaller of an earlier installation is started from the
// UninstallString value of its uninstall key: the value is the uninstaller's
// path in double quotes.

#include <optional>
#include <string>
#include <string_view>

struct UninstallerStart {
  std::string commandLine;    // the value as it stands
  std::string program;        // the path between the quotes
  std::string workingFolder;  // the path before its last backslash (may be empty)
};

// Nothing when the value is not a quoted, non-empty path: such a value
// names no uninstaller that could be started safely.
std::optional<UninstallerStart> ParseUninstallString(std::string_view value);
