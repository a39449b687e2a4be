#include "support/folder_chain.h"

#include <windows.h>

#include "support/path_rules.h"

bool CreateFolderChain(const std::string& path) {
  if (!FitsPathBuffer(path)) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  const std::string folder = WithoutTrailingBackslash(path);
  if (::CreateDirectoryA(folder.c_str(), nullptr)) return true;

  const auto steps = FolderChainSteps(folder);
  if (!steps) return false;
  // The parents usually exist already; only the last creation decides.
  bool created = false;
  for (const std::string& step : *steps) created = ::CreateDirectoryA(step.c_str(), nullptr) != 0;
  return created;
}
