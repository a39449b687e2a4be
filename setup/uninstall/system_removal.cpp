/*
 * Carries out single removals on files, folders, the registry and fonts and reports each as an
 * Outcome. Files and folders are checked for reparse points and then deleted through
 * DeleteThroughHandle; what is refused is handed to RestartSchedule, which records every path it
 * accepts. RemoveFolderOrSchedule compares a folder's current entries with what the schedule holds
 * at that moment, so a folder's contents must be handled before the folder itself. Registry calls
 * open their key themselves and report "file" or "path not found" as Absent rather than Failed.
 */
#include "uninstall/system_removal.h"

#include <windows.h>

#include "support/process_start.h"
#include "support/registry_keys.h"
#include "support/win_handles.h"
#include "support/windows_version.h"
#include "uninstall/handle_deletion.h"

namespace {

// One minute for regsvr32, after which the removal goes on without it.
constexpr DWORD kUnregisterTimeoutMs = 60000;

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The full paths of what a folder holds.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> entries;
  WIN32_FIND_DATAA found{};
  // The "\\*" pattern lists every entry, "." and ".." included; a folder that cannot be searched
  // gives an empty list.
  const FindHandle search(::FindFirstFileA((folder + "\\*").c_str(), &found));
  if (!search.IsValid()) return entries;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") entries.push_back(folder + "\\" + name);
  } while (::FindNextFileA(search.Get(), &found));
  return entries;
}

std::string FontsKey() {
  // Falls back to the NT key when the version query throws.
  bool isNT = true;
  try {
    isNT = WindowsVersion().IsNT();
  } catch (...) {
  }
  return "SOFTWARE\\" + std::string(FontsKeyPath(isNT));
}

}  // namespace

bool RestartSchedule::Schedule(const std::string& path) {
  // A path is recorded only when the system accepted it for the rename list, so Paths never names
  // something that will not go.
  if (!::MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return false;
  paths_.push_back(path);
  return true;
}

void RestartSchedule::ScheduleAfterExit(const std::string& path) {
  // Nothing is handed to the system here; the path also joins paths_ so that Paths covers both
  // ways out.
  paths_.push_back(path);
  afterExit_.push_back(path);
}

Outcome DeleteFileOrSchedule(const std::string& path, RestartSchedule& schedule) {
  // Checked before any handle is opened: a path reached through a reparse point is never touched.
  if (ReachedThroughReparsePoint(path)) return Outcome::Failed;
  switch (DeleteThroughHandle(path, false)) {
    case HandleDeletion::Deleted: return Outcome::Removed;
    case HandleDeletion::Missing: return Outcome::Absent;
    case HandleDeletion::ThroughLink:
    case HandleDeletion::WrongKind:
    // A file that turns out to be a link, a folder or anything else is not deleted; only a refusal
    // gets a second chance at restart.
    case HandleDeletion::NotEmpty: return Outcome::Failed;
    case HandleDeletion::Refused: break;
  }
  // In use (or otherwise held): the system removes it while restarting.
  return schedule.Schedule(path) ? Outcome::AtRestart : Outcome::Failed;
}

Outcome RemoveFolderOrSchedule(const std::string& path, RestartSchedule& schedule) {
  if (ReachedThroughReparsePoint(path)) return Outcome::Failed;
  switch (DeleteThroughHandle(path, true)) {
    case HandleDeletion::Deleted: return Outcome::Removed;
    case HandleDeletion::Missing: return Outcome::Absent;
    // The path is no longer a folder, so it is left alone rather than counted as a failure.
    case HandleDeletion::WrongKind: return Outcome::Kept;
    case HandleDeletion::ThroughLink: return Outcome::Failed;
    case HandleDeletion::NotEmpty:
    case HandleDeletion::Refused: break;
  }
  // The folder still holds entries or was refused: what it holds decides whether it can wait to
  // go.
  const std::vector<std::string> entries = FolderEntries(path);
  // The copy that removes it later goes through a handle too, clearing a
  // read-only flag as it does here.
  if (OnlyScheduledEntries(entries, schedule.AfterExit())) {
    schedule.ScheduleAfterExit(path);
    return Outcome::AfterExit;
  }
  // Example: a folder holding app.exe (at restart) and uninstall.exe (after exit) fails the first
  // check but passes this one, so the folder is scheduled for the restart.
  const bool onlyScheduled = OnlyScheduledEntries(entries, schedule.Paths());
  if (onlyScheduled && schedule.Schedule(path)) return Outcome::AtRestart;
  // Everything inside was on its way out but the system refused the schedule: Failed; something
  // foreign inside: Kept.
  return onlyScheduled ? Outcome::Failed : Outcome::Kept;
}

bool FolderHoldsOnly(const std::string& path, const std::vector<std::string>& allowed) {
  return OnlyScheduledEntries(FolderEntries(path), allowed);
}

Outcome DeleteRegistryValue(RegistryHive hive, const std::string& key, const std::string& name) {
  RegKey opened;
  const LONG open = ::RegOpenKeyExA(HiveKey(hive), key.c_str(), 0, KEY_SET_VALUE, opened.Receive());
  if (open != ERROR_SUCCESS) return IsMissing(static_cast<DWORD>(open)) ? Outcome::Absent : Outcome::Failed;
  // The name "(Default)" stands for the key's unnamed default value, which the API reaches through
  // a null name.
  const char* valueName = name == "(Default)" ? nullptr : name.c_str();
  const LONG deleted = ::RegDeleteValueA(opened.Get(), valueName);
  if (deleted == ERROR_SUCCESS) return Outcome::Removed;
  return IsMissing(static_cast<DWORD>(deleted)) ? Outcome::Absent : Outcome::Failed;
}

Outcome RestoreRegistryValue(RegistryHive hive, const std::string& key, const std::string& name, std::uint32_t type,
                             const std::string& data) {
  RegKey opened;
  const LONG open = ::RegOpenKeyExA(HiveKey(hive), key.c_str(), 0, KEY_SET_VALUE, opened.Receive());
  if (open != ERROR_SUCCESS) return IsMissing(static_cast<DWORD>(open)) ? Outcome::Absent : Outcome::Failed;
  const char* valueName = name == "(Default)" ? nullptr : name.c_str();
  // Empty data still passes a valid pointer, with a size of zero.
  static const BYTE kNoBytes = 0;
  const BYTE* bytes = data.empty() ? &kNoBytes : reinterpret_cast<const BYTE*>(data.data());
  const LONG set = ::RegSetValueExA(opened.Get(), valueName, 0, type, bytes, static_cast<DWORD>(data.size()));
  // Removed here means the old value was written back.
  return set == ERROR_SUCCESS ? Outcome::Removed : Outcome::Failed;
}

Outcome DeleteRegistryKeyIfEmpty(RegistryHive hive, const std::string& key) {
  {
    RegKey opened;
    const LONG open = ::RegOpenKeyExA(HiveKey(hive), key.c_str(), 0, KEY_READ, opened.Receive());
    if (open != ERROR_SUCCESS) return IsMissing(static_cast<DWORD>(open)) ? Outcome::Absent : Outcome::Failed;
    DWORD subkeys = 0, values = 0;
    if (::RegQueryInfoKeyA(opened.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                           nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return Outcome::Failed;
    // Any subkey, or more than one value, means something beyond the installation's own default
    // value.
    if (subkeys != 0 || values > 1) return Outcome::Kept;
    // A key the installation recorded also carries the default value the
    // installation gave it (file types record their keys, not the default
    // values written into them); any other value is somebody else's.
    if (values == 1 && ::RegQueryValueExA(opened.Get(), "", nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      return Outcome::Kept;
  }
  const LONG deleted = ::RegDeleteKeyA(HiveKey(hive), key.c_str());
  if (deleted == ERROR_SUCCESS) return Outcome::Removed;
  return IsMissing(static_cast<DWORD>(deleted)) ? Outcome::Absent : Outcome::Failed;
}

std::optional<std::int64_t> ReadSharedCount(const std::string& path) {
  const std::optional<std::uint32_t> count = SharedFileCounts::Read(path);
  // A count stored above the signed limit was already wrong; it reads as
  // negative, as the uninstaller has always read it.
  if (!count) return std::nullopt;
  // Reinterpreted as 32-bit signed: a stored 0xFFFFFFFF reads as -1.
  return static_cast<std::int64_t>(static_cast<std::int32_t>(*count));
}

Outcome RemoveFont(const std::string& path, const std::string& valueName, RestartSchedule& schedule) {
  {
    RegKey key;
    // The fonts entry is deleted only when it still names this file; the file itself is deleted
    // either way.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, FontsKey().c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Receive()) ==
        ERROR_SUCCESS) {
      char data[MAX_PATH + 1] = {};
      // The size leaves one byte of the zeroed buffer, so the data is zero-terminated even when
      // the stored string is not.
      DWORD type = 0, size = MAX_PATH;
      if (::RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) ==
              ERROR_SUCCESS &&
          (type == REG_SZ || type == REG_EXPAND_SZ) && FontEntryNamesFile(std::string(data), path))
        ::RegDeleteValueA(key.Get(), valueName.c_str());
    }
  }
  // The change is announced only when the running system actually let go of the font.
  if (::RemoveFontResourceA(path.c_str())) {
    // A window that does not answer must not hold the removal up.
    ::SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
  }
  return DeleteFileOrSchedule(path, schedule);
}

void UnregisterFile(const std::string& path) {
  // A missing file, or one reached through a reparse point, is never handed to regsvr32.
  if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES || ReachedThroughReparsePoint(path)) return;
  const std::string folder = SystemFolder();
  const std::string program = Regsvr32Path(folder);
  if (program.empty()) return;
  // Started hidden with the system folder as its working folder.
  const UniqueHandle process = StartProcess({program, UnregisterCommandLine(folder, path), folder, SW_HIDE});
  // After the timeout the handle is closed but the process is not ended.
  if (process.IsValid()) ::WaitForSingleObject(process.Get(), kUnregisterTimeoutMs);
}
