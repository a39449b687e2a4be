#include "support/protected_folder.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace {

// Protected (P): nothing inherited. Full access for Administrators, the
// system and the creator-owner of what is made inside; read and execute
// (0x1200a9) for Users and Authenticated Users; all inherited by what is
// made below (OICI).
constexpr char kProgramFilesAccess[] =
    "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICIIO;FA;;;CO)(A;OICI;0x1200a9;;;BU)(A;OICI;0x1200a9;;;AU)";

// The rights that let a user put something into a folder or take it over.
constexpr DWORD kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_WRITE_DATA | FILE_APPEND_DATA |
                               FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// Windows 95, 98 and Me lack these; they are looked up.
using StringToDescriptor = BOOL(WINAPI*)(LPCSTR, DWORD, PSECURITY_DESCRIPTOR*, PULONG);
using NamedSecurity = DWORD(WINAPI*)(LPCSTR, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID*, PSID*, PACL*, PACL*,
                                     PSECURITY_DESCRIPTOR*);
using WellKnownSid = BOOL(WINAPI*)(PSID, WELL_KNOWN_SID_TYPE);

template <typename Function>
Function Look(const char* name) {
  HMODULE advapi = ::GetModuleHandleA("advapi32.dll");
  return advapi ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(advapi, name))) : nullptr;
}

bool IsOrdinaryUsers(WellKnownSid isWellKnown, PSID sid) {
  for (const WELL_KNOWN_SID_TYPE type : {WinBuiltinUsersSid, WinAuthenticatedUserSid, WinWorldSid, WinInteractiveSid})
    if (isWellKnown(sid, type)) return true;
  return false;
}

}  // namespace

LocalDescriptor ProgramFilesAccess() {
  const auto toDescriptor = Look<StringToDescriptor>("ConvertStringSecurityDescriptorToSecurityDescriptorA");
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!toDescriptor || !toDescriptor(kProgramFilesAccess, SDDL_REVISION_1, &descriptor, nullptr)) return nullptr;
  return LocalDescriptor(descriptor);
}

bool CreateProtectedFolder(const std::string& path) {
  LocalDescriptor descriptor = ProgramFilesAccess();
  if (!descriptor) return ::CreateDirectoryA(path.c_str(), nullptr) != 0;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  const bool made = ::CreateDirectoryA(path.c_str(), &attributes) != 0;
  // The caller reads why it failed (a folder already there, say).
  const DWORD error = ::GetLastError();
  descriptor.reset();
  ::SetLastError(error);
  return made;
}

bool UsersCanWriteFolder(const std::string& path) {
  const auto namedSecurity = Look<NamedSecurity>("GetNamedSecurityInfoA");
  if (!namedSecurity) return false;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (namedSecurity(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                    &descriptor) != ERROR_SUCCESS)
    return false;
  const LocalDescriptor owner(descriptor);
  return UsersCanWrite(dacl);
}

bool UsersCanWrite(const ACL* dacl) {
  const auto isWellKnown = Look<WellKnownSid>("IsWellKnownSid");
  if (!isWellKnown) return false;
  if (!dacl) return true;
  for (DWORD index = 0; index < dacl->AceCount; ++index) {
    void* entry = nullptr;
    if (!::GetAce(const_cast<ACL*>(dacl), index, &entry)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if ((allowed->Mask & kWriteRights) != 0 && IsOrdinaryUsers(isWellKnown, sid)) return true;
  }
  return false;
}
