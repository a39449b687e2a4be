/*
 * Reads and writes the two digest values of a registration below HKEY_LOCAL_MACHINE, and finds the
 * registration that belongs to a given uninstaller. The search walks the subkeys of the uninstall
 * list and takes the program from each UninstallString. It compares that program's file identity
 * (volume serial and file index) with the uninstaller's, so two spellings of one path still match.
 */
#include "engine/log_digests_store.h"

#include <windows.h>

#include <string_view>

#include "support/win_handles.h"

namespace {

RegKey OpenMachineKey(const std::string& key, REGSAM access) {
  RegKey opened;
  // Callers test Get() for a key, not an error code.
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, access, opened.Receive()) != ERROR_SUCCESS) opened.Reset();
  return opened;
}

// A REG_SZ value of at most 1 KB; the digests and an uninstall command
// are far shorter.
std::optional<std::string> ReadText(HKEY key, std::string_view name) {
  char buffer[1024];
  DWORD type = 0;
  // One byte is held back so that a value filling the buffer can still be terminated at
  // buffer[size]; a longer value fails the query and reads as absent.
  DWORD size = sizeof buffer - 1;
  if (::RegQueryValueExA(key, std::string(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return std::nullopt;
  buffer[size] = '\0';
  // Building from the C string stops at the first zero, so a stored terminator does not end up in
  // the text.
  return std::string(buffer);
}

bool WriteText(HKEY key, std::string_view name, const std::string& text, unsigned long& error) {
  error = ::RegSetValueExA(key, std::string(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
  return error == ERROR_SUCCESS;
}

struct FileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  // Access 0 opens only for querying, backup semantics lets folders open too, and the wide sharing
  // keeps a file in use from refusing the open.
  const UniqueHandle file(::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.IsValid() || !::GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

}  // namespace

LogDigests ReadLogDigests(const std::string& registrationKey) {
  const RegKey key = OpenMachineKey(registrationKey, KEY_QUERY_VALUE);
  if (!key.Get()) return LogDigests{};
  return LogDigests{ReadText(key.Get(), kSetupLogDigestValue), ReadText(key.Get(), kEarlierValuesDigestValue)};
}

bool WriteLogDigests(const std::string& registrationKey, const std::string& setupLog, const std::string& earlierValues,
                     unsigned long& error) {
  const RegKey key = OpenMachineKey(registrationKey, KEY_SET_VALUE);
  if (!key.Get()) {
    // A registration that cannot be opened is reported as ERROR_FILE_NOT_FOUND, whatever code the
    // open itself gave.
    error = ERROR_FILE_NOT_FOUND;
    return false;
  }
  // The second value is written only once the first succeeded, so error keeps the code of the
  // first failure.
  return WriteText(key.Get(), kSetupLogDigestValue, setupLog, error) &&
         WriteText(key.Get(), kEarlierValuesDigestValue, earlierValues, error);
}

std::optional<std::string> FindRegistrationOf(const std::string& uninstallerPath) {
  const std::optional<FileIdentity> self = IdentityOf(uninstallerPath);
  const RegKey list = OpenMachineKey(std::string(kUninstallListKey), KEY_ENUMERATE_SUB_KEYS);
  // Without the uninstaller's identity or the list, nothing can match.
  if (!self || !list.Get()) return std::nullopt;
  for (DWORD index = 0;; ++index) {
    char name[256];
    // Set afresh on each pass, since RegEnumKeyExA overwrites it with the name's length.
    DWORD length = sizeof name;
    const LONG result = ::RegEnumKeyExA(list.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    // A name too long for any product's key is passed over; any other
    // failure ends the search.
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) return std::nullopt;
    const std::string keyPath = std::string(kUninstallListKey) + "\\" + name;
    const RegKey entry = OpenMachineKey(keyPath, KEY_QUERY_VALUE);
    // Entries that cannot be opened, or that hold no text UninstallString, are passed over.
    if (!entry.Get()) continue;
    const std::optional<std::string> command = ReadText(entry.Get(), "UninstallString");
    if (!command) continue;
    const std::optional<FileIdentity> program = IdentityOf(ProgramOfCommand(*command));
    if (program && SameIdentity(*program, *self)) return keyPath;
  }
}
