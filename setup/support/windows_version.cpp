/*
 * Fills the version record once: it asks first with the extended record size and, if the system
 * refuses that, with the plain one.
 */
#include "support/windows_version.h"

#include "support/win_exception.h"

namespace {
bool QueryVersion(OSVERSIONINFOEXA& info, DWORD recordSize) {
  // Zeroed before each query, so a failed extended query leaves nothing behind for the plain
  // retry.
  info = OSVERSIONINFOEXA{};
  info.dwOSVersionInfoSize = recordSize;
  return ::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)) != 0;
}
}  // namespace

WindowsVersion::WindowsVersion() {
  extended_ = QueryVersion(info_, sizeof(OSVERSIONINFOEXA));
  // Systems before NT 4 SP6 and Windows 2000 know only the plain record.
  if (!extended_ && !QueryVersion(info_, sizeof(OSVERSIONINFOA))) throw WinException("Couldn't check Windows version");
}

OsVersion WindowsVersion::Version() const {
  return OsVersion{info_.dwPlatformId, info_.dwMajorVersion, info_.dwMinorVersion};
}
