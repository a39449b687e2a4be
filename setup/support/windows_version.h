#pragma once
// WindowsVersion: which Windows the installer runs on, asked once at
// construction. The predicates themselves are the platform-free ones of
// system_info_rules.h, applied to the system's answer.

#include <windows.h>

#include "support/system_info_rules.h"

class WindowsVersion {
public:
  // Throws WinException "Couldn't check Windows version" when the system
  // answers neither the extended nor the plain version query.
  WindowsVersion();

  // The extended fields (service pack, product type) are filled.
  bool IsExtended() const { return extended_; }
  const OSVERSIONINFOEXA& Info() const { return info_; }
  OsVersion Version() const;

  bool IsNT() const { return ::IsNT(Version()); }
  bool Is9x() const { return ::Is9x(Version()); }
  bool IsWindows95() const { return ::IsWindows95(Version()); }
  bool IsWindows98() const { return ::IsWindows98(Version()); }
  bool IsWindowsME() const { return ::IsWindowsME(Version()); }
  bool IsWindowsNT4() const { return ::IsWindowsNT4(Version()); }
  bool IsWindows2000() const { return ::IsWindows2000(Version()); }
  bool IsWindowsXP() const { return ::IsWindowsXP(Version()); }

private:
  bool extended_ = false;
  OSVERSIONINFOEXA info_{};
};
