#pragma once
// The Windows versions a script can allow or refuse in SYSTEM_REQUIREMENTS,
// oldest first: the key of each ("Windows98", read into the variable
// "SysReqWindows98"), the name the refusal shows and how the version is
// recognised. The configuration reads the keys from this table and the
// driver checks the running system against it.

#include <cstddef>

#include "support/system_info_rules.h"

struct WindowsRequirement {
  const char* key;
  const char* name;
  bool (*is)(const OsVersion&);
};

inline constexpr WindowsRequirement kWindowsRequirements[] = {
    {"Windows95", "Windows 95", &IsWindows95},       {"Windows98", "Windows 98", &IsWindows98},
    {"WindowsME", "Windows ME", &IsWindowsME},       {"WindowsNT4", "Windows NT4", &IsWindowsNT4},
    {"Windows2000", "Windows 2000", &IsWindows2000}, {"WindowsXP", "Windows XP", &IsWindowsXP},
};
inline constexpr std::size_t kWindowsRequirementCount = sizeof kWindowsRequirements / sizeof kWindowsRequirements[0];

// The variable a requirement key is read into.
inline constexpr const char* kRequirementVariablePrefix = "SysReq";
