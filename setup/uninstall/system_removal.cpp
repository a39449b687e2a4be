#include "uninstall/system_removal.h"

#include <windows.h>

#include "support/win_handles.h"
#include "support/windows_version.h"

namespace {

constexpr char kSharedDllsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char kFontsKeyNT[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr char kFontsKey9x[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts";
constexpr DWORD kUnregisterTimeoutMs = 60000;

HKEY HiveKey(RegistryHive hive) {
  switch (hive) {
    case RegistryHive::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryHive::CurrentUser: return HKEY_CURRENT_USER;
    case RegistryHive::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryHive::Users: return HKEY_USERS;
  }
  return HKEY_LOCAL_MACHINE;
}

// A search of FindFirstFile: closed on every way out, a failed allocation
// while the names are collected included.
class FindHandle {
public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (IsValid()) ::FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;

  HANDLE Get() const { return handle_; }
  bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE handle_;
};

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The full paths of what a folder holds.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> entries;
  WIN32_FIND_DATAA found{};
  const FindHandle search(::FindFirstFileA((folder + "\\*").c_str(), &found));
  if (!search.IsValid()) return entries;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") entries.push_back(folder + "\\" + name);
  } while (::FindNextFileA(search.Get(), &found));
  return entries;
}

const char* FontsKey() {
  try {
    return WindowsVersion().IsNT() ? kFontsKeyNT : kFontsKey9x;
  } catch (...) {
    return kFontsKeyNT;
  }
}

}  // namespace

bool RestartSchedule::Schedule(const std::string& path) {
  if (!::MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return false;
  paths_.push_back(path);
  return true;
}

Outcome DeleteFileOrSchedule(const std::string& path, RestartSchedule& schedule) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return IsMissing(::GetLastError()) ? Outcome::Absent : Outcome::Failed;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Outcome::Failed;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    ::SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if (::DeleteFileA(path.c_str())) return Outcome::Removed;
  if (IsMissing(::GetLastError())) return Outcome::Absent;
  // In use (or otherwise held): the system removes it while restarting.
  return schedule.Schedule(path) ? Outcome::AtRestart : Outcome::Failed;
}

Outcome RemoveFolderOrSchedule(const std::string& path, RestartSchedule& schedule) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return IsMissing(::GetLastError()) ? Outcome::Absent : Outcome::Failed;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Outcome::Kept;
  // The system refuses to remove a read-only folder; a folder that stays
  // for what it still holds gets its flag back.
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly) ::SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if (::RemoveDirectoryA(path.c_str())) return Outcome::Removed;
  const bool onlyScheduled = OnlyScheduledEntries(FolderEntries(path), schedule.Paths());
  if (onlyScheduled && schedule.Schedule(path)) return Outcome::AtRestart;
  if (readOnly) ::SetFileAttributesA(path.c_str(), attributes);
  return onlyScheduled ? Outcome::Failed : Outcome::Kept;
}

bool FolderHoldsOnly(const std::string& path, const std::vector<std::string>& allowed) {
  return OnlyScheduledEntries(FolderEntries(path), allowed);
}

Outcome DeleteRegistryValue(RegistryHive hive, const std::string& key, const std::string& name) {
  RegKey opened;
  const LONG open = ::RegOpenKeyExA(HiveKey(hive), key.c_str(), 0, KEY_SET_VALUE, opened.Receive());
  if (open != ERROR_SUCCESS) return IsMissing(static_cast<DWORD>(open)) ? Outcome::Absent : Outcome::Failed;
  const char* valueName = name == "(Default)" ? nullptr : name.c_str();
  const LONG deleted = ::RegDeleteValueA(opened.Get(), valueName);
  if (deleted == ERROR_SUCCESS) return Outcome::Removed;
  return IsMissing(static_cast<DWORD>(deleted)) ? Outcome::Absent : Outcome::Failed;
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
  RegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, count = 0, size = sizeof count;
  if (::RegQueryValueExA(key.Get(), path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof count)
    return std::nullopt;
  return static_cast<std::int64_t>(static_cast<std::int32_t>(count));
}

bool WriteSharedCount(const std::string& path, std::uint32_t count) {
  RegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_SET_VALUE, key.Receive()) != ERROR_SUCCESS)
    return false;
  const DWORD value = count;
  return ::RegSetValueExA(key.Get(), path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

void ForgetSharedCount(const std::string& path) {
  RegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_SET_VALUE, key.Receive()) != ERROR_SUCCESS) return;
  ::RegDeleteValueA(key.Get(), path.c_str());
}

Outcome RemoveFont(const std::string& path, const std::string& valueName, RestartSchedule& schedule) {
  {
    RegKey key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, FontsKey(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.Receive()) ==
        ERROR_SUCCESS) {
      char data[MAX_PATH + 1] = {};
      DWORD type = 0, size = MAX_PATH;
      if (::RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) ==
              ERROR_SUCCESS &&
          (type == REG_SZ || type == REG_EXPAND_SZ) && FontEntryNamesFile(std::string(data), path))
        ::RegDeleteValueA(key.Get(), valueName.c_str());
    }
  }
  if (::RemoveFontResourceA(path.c_str())) {
    // A window that does not answer must not hold the removal up.
    ::SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
  }
  return DeleteFileOrSchedule(path, schedule);
}

void UnregisterFile(const std::string& path) {
  if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  const std::string folder = SystemFolder();
  const std::string program = Regsvr32Path(folder);
  std::string commandLine = UnregisterCommandLine(folder, path);
  if (program.empty()) return;
  commandLine.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process))
    return;
  const UniqueHandle processHandle(process.hProcess);
  const UniqueHandle threadHandle(process.hThread);
  ::WaitForSingleObject(processHandle.Get(), kUnregisterTimeoutMs);
}

std::string SystemFolder() {
  char folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::string();
  return std::string(folder, length);
}
