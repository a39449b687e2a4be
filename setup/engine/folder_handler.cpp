#include "engine/folder_handler.h"

#include <windows.h>

#include "engine/file_rows.h"
#include "engine/rollback.h"
#include "support/path_rules.h"

void FolderHandler::ApplyRow(const std::string& row) {
  const std::string path = ParseFolderRow(row).path;
  if (!FitsPathBuffer(path)) return;
  if (::CreateDirectoryA(path.c_str(), nullptr)) {
    Made(path);
    return;
  }
  const auto steps = FolderChainSteps(path);
  if (!steps) return;
  // Levels that exist already fail and are passed over; each level made
  // here is recorded, parents before children.
  for (const std::string& step : *steps)
    if (::CreateDirectoryA(step.c_str(), nullptr)) Made(step);
}

void FolderHandler::Made(const std::string& path) {
  if (rollback_) rollback_->FolderMade(path);
  uninstallLog_.Add(LogEntryKind::Folder, path);
}
