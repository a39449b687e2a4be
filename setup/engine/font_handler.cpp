/*
 * Installs one font row: a name the system's fonts key already holds is left alone; otherwise the
 * file is extracted under a free target name, registered by its file name, loaded into the font
 * table and announced.
 */
#include "engine/font_handler.h"

#include <windows.h>

#include "engine/file_rows.h"
#include "engine/rollback.h"
#include "support/path_rules.h"
#include "support/registry_access.h"

namespace {
constexpr UINT kFontChangeTimeoutMs = 5000;

bool FileOrFolderExists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

void BroadcastFontChange() {
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, kFontChangeTimeoutMs,
                        &ignored);
}

void FontHandler::ApplyRow(const std::string& text) {
  const auto row = ParseFontRow(text);
  if (!row) return;
  if (!FitsPathBuffers(*row)) {
    // The message names the entry name when that path is too long, and the target path otherwise.
    errorLog_.Add(PathTooLongMessage(FitsPathBuffer(row->entryName) ? row->targetPath : row->entryName));
    return;
  }
  const std::string fontsKey(FontsKeyPath(isNT_));
  const std::string valueName = row->ValueName();
  std::string registered;
  // Already registered: nothing is extracted and nothing is recorded for the uninstaller.
  if (RegistryAccess::GetValueText(RootMachine, fontsKey, valueName, registered)) return;

  const auto target = FreeFontTargetPath(row->targetPath, FileOrFolderExists);
  if (!target) {
    errorLog_.Add(PathTooLongMessage(row->targetPath));
    return;
  }
  if (files_.InstallReplacing(row->entryName, *target, false)) {
    if (rollback_) rollback_->BeforeValueWrite(RegistryHive::LocalMachine, fontsKey, valueName);
    RegistryAccess::SetValueText(RootMachine, fontsKey, valueName, SplitAtLastBackslash(*target).name);
    if (::AddFontResourceA(target->c_str()) && rollback_) rollback_->FontAdded(*target);
    BroadcastFontChange();
  }
  // Recorded whenever the row asks for it, even when extraction failed.
  if (row->Recorded()) uninstallLog_.Add(LogEntryKind::Font, uninstall_log_format::FontRecord(*target, valueName));
}
