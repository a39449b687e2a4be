/*
 * Creates a folder by trying the whole path first and, if that fails, creating each prefix below
 * the root in order, with protected or default access.
 */
#include "support/folder_chain.h"

#include <windows.h>

#include "support/path_rules.h"
#include "support/protected_folder.h"
#include "support/wide_text.h"

namespace {

bool MakeFolder(const std::string& path, bool protectedAccess) {
  return protectedAccess ? CreateProtectedFolder(path) : ::CreateDirectoryA(path.c_str(), nullptr) != 0;
}

}  // namespace

bool CreateFolderChain(const std::string& path, bool protectedAccess) {
  // An overlong path is refused before any system call, with the last error set so that the caller
  // can tell why.
  if (!FitsPathBuffer(path)) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  // Dropping a trailing backslash makes the last step the folder itself; the lead bytes keep a
  // double-byte character's second byte from being taken for a backslash.
  const std::string folder = WithoutTrailingBackslash(path, SystemLeadBytes());
  if (MakeFolder(folder, protectedAccess)) return true;

  const auto steps = FolderChainSteps(folder, SystemLeadBytes());
  // A path with no drive or share root gets no further attempts.
  if (!steps) return false;
  // The parents usually exist already; only the last creation decides.
  bool created = false;
  for (const std::string& step : *steps) created = MakeFolder(step, protectedAccess);
  return created;
}
