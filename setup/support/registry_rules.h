#pragma once
// The platform-free half of registry access: root codes, how a value path
// splits into key and value name, how the two-part forms build their path,
// and how stored number texts are read back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum RegistryRoot : int {
  RootClasses = 1,
  RootUser = 2,
  RootMachine = 3,
};

bool IsKnownRegistryRoot(int root);

// The four roots that script rows and setup.log name, as "HKCR", "HKCU",
// "HKLM" and "HKU" (exactly so; anything else is no root).
enum class RegistryHive { ClassesRoot, CurrentUser, LocalMachine, Users };
std::optional<RegistryHive> RegistryHiveFromName(std::string_view name);

// The shared-file reference counts: one double word per full path below
// HKEY_LOCAL_MACHINE, kept by the installer and the uninstaller alike.
constexpr std::string_view kSharedDllsKeyPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The fonts key below HKEY_LOCAL_MACHINE\Software, by system family.
std::string_view FontsKeyPath(bool isNT);

struct ValuePath {
  std::string key;  // empty: the value lies directly in the root key
  std::string name;
};

// The value name is what follows the last backslash; the key is what comes
// before it.
ValuePath SplitValuePath(std::string_view path);

// The path of a two-part form: key\name below HKEY_CLASSES_ROOT, and
// Software\key\name below the user and machine roots. Empty for an unknown
// root.
std::optional<std::string> TwoPartValuePath(int root, std::string_view key, std::string_view name);

// The decimal number at the start of a text, as atol reads it (leading white
// space, an optional sign, digits), 0 when there is none. Out-of-range
// numbers are clamped to the 32-bit limits instead of being undefined.
std::int32_t LeadingDecimal(std::string_view text);
