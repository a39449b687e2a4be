#pragma once
// The Windows side of the registry roots that rows and setup.log name, and
// the shared-file reference counts below SharedDLLs that the installer
// raises and the uninstaller lowers. Keys are held by RegKey, so none stays
// open on any way out.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/registry_rules.h"

// The predefined key of a root.
HKEY HiveKey(RegistryHive hive);

class SharedFileCounts {
public:
  // The count of a full path as the double word stored; nothing when the
  // key or the value is missing or the value is not a double word.
  static std::optional<std::uint32_t> Read(const std::string& path);
  // Stores the count; false when the key cannot be opened or written.
  static bool Write(const std::string& path, std::uint32_t count);
  // Takes the path's value out of the key.
  static void Forget(const std::string& path);
};
