/*
 * Records, before each change of an install run, what is needed to take it back, and plays those
 * records back when the run fails. Each handler call builds an UndoAction. Record drops one whose
 * thing the journal already knows and marks whether its path passes a reparse point now.
 * UndoOnMachine carries actions out against files, folders, registry and fonts. Overwritten files
 * are copied to numbered .bak files in one lazily made temporary folder, and Commit forgets the
 * journal so the destructor's Undo does nothing.
 */
#include "engine/rollback.h"

#include <utility>

#include "engine/install_failure.h"
#include "support/path_rules.h"
#include "support/process_start.h"
#include "support/registry_keys.h"
#include "support/reparse_points.h"
#include "support/win_handles.h"

namespace {

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool KeyExists(RegistryHive hive, const std::string& subkey) {
  RegKey key;
  return ::RegOpenKeyExA(HiveKey(hive), subkey.c_str(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

// A file goes even when it was made read-only meanwhile.
bool RemoveFile(const std::string& path) {
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // A file already gone counts as removed, so play-back does not fail when someone else deleted
  // it.
  return ::DeleteFileA(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND ||
         ::GetLastError() == ERROR_PATH_NOT_FOUND;
}

bool RestoreFile(const std::string& path, const std::string& backup) {
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // Moving returns the backup without copying; only when that fails is a copy over the path tried.
  if (::MoveFileExA(backup.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return true;
  return ::CopyFileA(backup.c_str(), path.c_str(), FALSE) != 0;
}

bool MoveBack(const std::string& path, const std::string& aside) {
  // No file at the aside name means nothing was moved aside, so there is nothing to move back.
  if (!IsFile(aside)) return true;
  // Whatever stands at the path now is removed first; its result is ignored and the move decides.
  RemoveFile(path);
  return ::MoveFileExA(aside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// A key this run made holds nothing from before it, so it goes whole.
bool DeleteKeyTree(HKEY parent, const std::string& subkey) {
  {
    RegKey key;
    const LONG opened = ::RegOpenKeyExA(parent, subkey.c_str(), 0, KEY_READ | KEY_WRITE, key.Receive());
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) return false;
    char name[256];
    // Index 0 is read on each pass because deleting a subkey shifts the rest down; the loop ends
    // when enumeration fails, normally when none are left.
    for (;;) {
      DWORD length = sizeof name;
      if (::RegEnumKeyExA(key.Get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (!DeleteKeyTree(key.Get(), name)) return false;
    }
  }
  // The block above has closed the key before its parent deletes it.
  return ::RegDeleteKeyA(parent, subkey.c_str()) == ERROR_SUCCESS;
}

bool DeleteValue(const UndoAction& action) {
  RegKey key;
  const LONG opened = ::RegOpenKeyExA(HiveKey(action.hive), action.path.c_str(), 0, KEY_SET_VALUE, key.Receive());
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  // An empty name means the key's default value, which the API takes as a null name.
  const LONG deleted = ::RegDeleteValueA(key.Get(), action.name.empty() ? nullptr : action.name.c_str());
  return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

bool RestoreValue(const UndoAction& action) {
  RegKey key;
  // Creating rather than opening puts the value back even when its key is missing at play-back.
  if (::RegCreateKeyExA(HiveKey(action.hive), action.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, key.Receive(), nullptr) != ERROR_SUCCESS)
    return false;
  return ::RegSetValueExA(key.Get(), action.name.empty() ? nullptr : action.name.c_str(), 0, action.type,
                          reinterpret_cast<const BYTE*>(action.data.data()),
                          static_cast<DWORD>(action.data.size())) == ERROR_SUCCESS;
}

bool Unregister(const std::string& path, const std::string& program) {
  const std::string commandLine = "\"" + program + "\" /u /s \"" + path + "\"";
  const UniqueHandle process = StartProcess({program, commandLine, "", SW_HIDE});
  if (!process.IsValid()) return false;
  // Success means only that the program ended within 60 seconds; its exit code is not looked at.
  return WaitForExitCode(process, 60000).has_value();
}

// The actions that touch the file system at their path.
bool IsFileAction(const UndoAction& action) {
  return action.kind == UndoKind::DeleteFile || action.kind == UndoKind::RestoreFile ||
         action.kind == UndoKind::MoveBack || action.kind == UndoKind::RemoveFolder;
}

}  // namespace

bool UndoOnMachine(const UndoAction& action) {
  if (IsFileAction(action) && !action.throughReparsePoint && ReachedThroughReparsePoint(action.path)) return false;
  switch (action.kind) {
    case UndoKind::DeleteFile: return RemoveFile(action.path);
    case UndoKind::RestoreFile: return RestoreFile(action.path, action.backup);
    case UndoKind::MoveBack: return MoveBack(action.path, action.backup);
    case UndoKind::RemoveFolder:
      // Only an empty folder goes: what someone else put there meanwhile stays.
      return ::RemoveDirectoryA(action.path.c_str()) || !IsFolder(action.path);
    case UndoKind::DeleteKey: return DeleteKeyTree(HiveKey(action.hive), action.path);
    case UndoKind::DeleteValue: return DeleteValue(action);
    case UndoKind::RestoreValue: return RestoreValue(action);
    case UndoKind::Unregister: return Unregister(action.path, action.backup);
    // Font removal always counts as done.
    case UndoKind::RemoveFont: ::RemoveFontResourceA(action.path.c_str()); return true;
  }
  // Reached only by a kind value outside the enumerators.
  return false;
}

// Nothing may leave a destructor, so anything Undo throws is dropped.
InstallRollback::~InstallRollback() {
  try {
    Undo();
  } catch (...) {
  }
}

std::string InstallRollback::NewBackupPath() {
  if (backupFolder_.empty()) {
    char temporary[MAX_PATH];
    char name[MAX_PATH];
    // A fresh name from the system, turned from a file into the folder.
    if (!::GetTempPathA(MAX_PATH, temporary) || !::GetTempFileNameA(temporary, "pxs", 0, name))
      throw InstallFailure(InstallFailure::BackupNotMade, temporary, SystemErrorText(::GetLastError()));
    ::DeleteFileA(name);
    // Failing here throws, so BeforeFileWrite changes nothing it could not put back.
    if (!::CreateDirectoryA(name, nullptr))
      throw InstallFailure(InstallFailure::BackupNotMade, name, SystemErrorText(::GetLastError()));
    backupFolder_ = name;
  }
  // Backups are numbered 1.bak, 2.bak and so on; RemoveBackups relies on the count to find them
  // all.
  return JoinFolderAndName(backupFolder_, std::to_string(++backupCount_) + ".bak");
}

void InstallRollback::Record(UndoAction action) {
  if (journal_.Knows(action)) return;
  // The mark is taken at journaling time, so UndoOnMachine can tell a reparse point that appeared
  // later.
  action.throughReparsePoint = IsFileAction(action) && ReachedThroughReparsePoint(action.path);
  journal_.Add(std::move(action));
}

void InstallRollback::BeforeFileWrite(const std::string& path) {
  UndoAction action;
  action.path = path;
  action.kind = UndoKind::DeleteFile;
  // A folder of that name is never written over: the write fails, and
  // nothing is to be put back.
  if (journal_.Knows(action) || IsFolder(path)) return;
  // A missing file keeps the DeleteFile kind, so undo removes what the write makes.
  if (IsFile(path)) {
    action.kind = UndoKind::RestoreFile;
    action.backup = NewBackupPath();
    if (!::CopyFileA(path.c_str(), action.backup.c_str(), FALSE)) {
      const DWORD error = ::GetLastError();
      ::DeleteFileA(action.backup.c_str());
      // A program that holds the file open keeps it from being replaced
      // as much as from being copied: the replacement asks about it and
      // comes back here before each new attempt.
      if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return;
      // Any other copy error stops the run before the file is touched.
      throw InstallFailure(InstallFailure::BackupNotMade, path, SystemErrorText(error));
    }
  }
  Record(std::move(action));
}

void InstallRollback::FileMade(const std::string& path) {
  UndoAction action;
  action.kind = UndoKind::DeleteFile;
  action.path = path;
  Record(std::move(action));
}

void InstallRollback::BeforeMoveAside(const std::string& path, const std::string& aside) {
  UndoAction action;
  action.kind = UndoKind::MoveBack;
  action.path = path;
  action.backup = aside;
  Record(std::move(action));
}

void InstallRollback::FolderMade(const std::string& path) {
  UndoAction action;
  action.kind = UndoKind::RemoveFolder;
  // Without the trailing backslash the same folder is recorded the same way however it was
  // written.
  action.path = WithoutTrailingBackslash(path);
  Record(std::move(action));
}

void InstallRollback::BeforeKeyCreate(RegistryHive hive, const std::string& subkey) {
  // The outermost missing level first, so that play-back deletes the
  // innermost first; the existing parent is never touched.
  std::vector<std::string> missing;
  std::string level = subkey;
  while (!level.empty() && level.back() == '\\') level.pop_back();
  // Example: for Software\A\B with only Software present, missing becomes Software\A\B, then
  // Software\A, and the walk stops at Software.
  while (!level.empty() && !KeyExists(hive, level)) {
    missing.push_back(level);
    const std::size_t cut = level.rfind('\\');
    // A top-level name without backslash ends the walk once recorded as missing.
    if (cut == std::string::npos) break;
    level.erase(cut);
  }
  for (auto key = missing.rbegin(); key != missing.rend(); ++key) {
    UndoAction action;
    action.kind = UndoKind::DeleteKey;
    action.hive = hive;
    action.path = *key;
    Record(std::move(action));
  }
}

void InstallRollback::BeforeValueWrite(RegistryHive hive, const std::string& subkey, const std::string& name) {
  UndoAction action;
  action.kind = UndoKind::DeleteValue;
  action.hive = hive;
  action.path = subkey;
  action.name = name;
  // Only the first write of a value is journaled, so its saved data is what was there before the
  // run.
  if (journal_.Knows(action)) return;
  RegKey key;
  if (::RegOpenKeyExA(HiveKey(hive), subkey.c_str(), 0, KEY_QUERY_VALUE, key.Receive()) == ERROR_SUCCESS) {
    const char* valueName = name.empty() ? nullptr : name.c_str();
    DWORD type = 0;
    DWORD size = 0;
    // The first query has no buffer and yields only the size; the second fills a buffer of that
    // size.
    if (::RegQueryValueExA(key.Get(), valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      std::string data(size, '\0');
      if (::RegQueryValueExA(key.Get(), valueName, nullptr, &type,
                             reinterpret_cast<BYTE*>(data.empty() ? nullptr : data.data()), &size) == ERROR_SUCCESS) {
        // The second query may report a smaller size, which trims the copy.
        data.resize(size);
        action.kind = UndoKind::RestoreValue;
        action.type = type;
        action.data = std::move(data);
      }
    }
  }
  // A value that is absent or cannot be read stays a DeleteValue action.
  Record(std::move(action));
}

void InstallRollback::SelfRegistered(const std::string& path, const std::string& program) {
  UndoAction action;
  action.kind = UndoKind::Unregister;
  action.path = path;
  action.backup = program;
  Record(std::move(action));
}

void InstallRollback::FontAdded(const std::string& path) {
  UndoAction action;
  action.kind = UndoKind::RemoveFont;
  action.path = path;
  Record(std::move(action));
}

void InstallRollback::Commit() {
  // Forgetting first leaves the destructor's Undo nothing to play back.
  journal_.Forget();
  RemoveBackups();
}

std::vector<std::string> InstallRollback::Undo() {
  std::vector<std::string> left;
  // PlayBack hands back the actions UndoOnMachine could not carry out, one line each.
  for (const UndoAction& action : journal_.PlayBack(UndoOnMachine)) left.push_back(UndoIdentity(action));
  RemoveBackups();
  return left;
}

void InstallRollback::RemoveBackups() {
  if (backupFolder_.empty()) return;
  // Every number up to the count is tried; a file already gone fails quietly, and the folder goes
  // only if empty.
  for (unsigned i = 1; i <= backupCount_; ++i)
    ::DeleteFileA(JoinFolderAndName(backupFolder_, std::to_string(i) + ".bak").c_str());
  ::RemoveDirectoryA(backupFolder_.c_str());
  // Clearing lets a later backup make a fresh folder and number from 1 again.
  backupFolder_.clear();
  backupCount_ = 0;
}
