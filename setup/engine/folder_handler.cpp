#include "engine/folder_handler.h"

#include <windows.h>

#include "engine/file_rows.h"
#include "engine/rollback.h"
#include "support/path_rules.h"
#include "support/protected_folder.h"
#include "support/wide_text.h"

namespace {

// The application's folders get the access Program Files has; the shared,
// system and shortcut folders lie below folders that have theirs already.
bool MakeFolder(const std::string& path, bool application) {
  return application ? CreateProtectedFolder(path) : ::CreateDirectoryA(path.c_str(), nullptr) != 0;
}

}  // namespace

void FolderHandler::ApplyRow(const std::string& row) {
  const std::string path = ParseFolderRow(row, SystemLeadBytes()).path;
  if (!FitsPathBuffer(path)) return;
  const bool application = uninstallLog_.Group() == FileGroup::Application;
  const auto steps = FolderChainSteps(path, SystemLeadBytes());
  // Every level not there yet is journaled before any is made, parents
  // first, so that a run cut off in between leaves none behind and the
  // taking back removes children before their parents.
  if (rollback_)
    for (const std::string& step : steps ? *steps : std::vector<std::string>{path}) rollback_->BeforeFolderMake(step);
  if (Make(path, application)) return;
  if (!steps) return;
  // Levels that exist already fail and are passed over; each level made
  // here is recorded, parents before children.
  for (const std::string& step : *steps) Make(step, application);
}

bool FolderHandler::Make(const std::string& path, bool application) {
  if (!MakeFolder(path, application)) return false;
  uninstallLog_.Add(LogEntryKind::Folder, path);
  return true;
}
