#include "core/driver/reinstall_rules.h"

#include "support/path_rules.h"

std::optional<UninstallerStart> ParseUninstallString(std::string_view value) {
  if (value.size() < 3 || value.front() != '"' || value.back() != '"') return std::nullopt;
  const std::string_view path = value.substr(1, value.size() - 2);
  // A quote inside would let the command line name a program other than
  // the one started.
  if (path.find('"') != std::string_view::npos) return std::nullopt;
  UninstallerStart start;
  start.commandLine = std::string(value);
  start.program = std::string(path);
  start.workingFolder = SplitAtLastBackslash(path).folder;
  return start;
}
