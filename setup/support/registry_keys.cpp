/*
 * Maps RegistryHive values to the Windows predefined keys, and reads, writes and deletes per-path
 * reference counts under the SharedDLLs key of HKEY_LOCAL_MACHINE. Each count call opens that key
 * again with only the access it needs, and RegKey closes it on return.
 */
#include "support/registry_keys.h"

#include "support/win_handles.h"

namespace {

// Returns the key whether or not the open worked; callers test Get() to tell.
RegKey OpenSharedCounts(REGSAM access) {
  RegKey key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, std::string(kSharedDllsKeyPath).c_str(), 0, access, key.Receive()) !=
      ERROR_SUCCESS)
    key.Reset();
  return key;
}

}  // namespace

HKEY HiveKey(RegistryHive hive) {
  switch (hive) {
    case RegistryHive::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryHive::CurrentUser: return HKEY_CURRENT_USER;
    case RegistryHive::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryHive::Users: return HKEY_USERS;
  }
  return nullptr;
}

std::optional<std::uint32_t> SharedFileCounts::Read(const std::string& path) {
  const RegKey key = OpenSharedCounts(KEY_QUERY_VALUE);
  if (!key.Get()) return std::nullopt;
  DWORD type = 0, count = 0, size = sizeof count;
  // A value of another type or size, such as REG_SZ text, counts as missing and is not read as a
  // number.
  if (::RegQueryValueExA(key.Get(), path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof count)
    return std::nullopt;
  return count;
}

bool SharedFileCounts::Write(const std::string& path, std::uint32_t count) {
  const RegKey key = OpenSharedCounts(KEY_SET_VALUE);
  if (!key.Get()) return false;
  const DWORD value = count;
  return ::RegSetValueExA(key.Get(), path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

void SharedFileCounts::Forget(const std::string& path) {
  const RegKey key = OpenSharedCounts(KEY_SET_VALUE);
  // The delete's result is ignored, so a missing key or value simply stays missing.
  if (key.Get()) ::RegDeleteValueA(key.Get(), path.c_str());
}
