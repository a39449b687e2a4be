/*
 * Restarts Windows after trying to enable the shutdown privilege in the process token; the restart
 * is requested even when the token or the privilege cannot be had.
 */
#include "support/session_restart.h"

#include <windows.h>

#include "support/win_handles.h"

void WindowsRestart::Restart() {
  HANDLE token = nullptr;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    UniqueHandle owned(token);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // On NT systems ExitWindowsEx refuses a restart unless this privilege is enabled.
    if (::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
      ::AdjustTokenPrivileges(owned.Get(), FALSE, &privileges, 0, nullptr, nullptr);
  }
  ::ExitWindowsEx(EWX_REBOOT, 0);
}
