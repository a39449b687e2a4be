// The access an application folder is made with, read from the descriptor
// handed to the system, and the judgement of whether ordinary users can
// write a folder, over access lists of every kind that matters.
#include "support/protected_folder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace {

LocalDescriptor FromText(const char* text) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(text, SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  return LocalDescriptor(descriptor);
}

ACL* DaclOf(const LocalDescriptor& descriptor) {
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  if (!::GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted) || !present) return nullptr;
  return dacl;
}

// The access one well-known account gets from the list's allowing entries
// that apply to the folder and to what is made in it (inherited by both).
struct Grant {
  DWORD mask = 0;
  bool inheritedBelow = false;
};

Grant GrantTo(const ACL* dacl, WELL_KNOWN_SID_TYPE account) {
  Grant grant;
  for (DWORD index = 0; index < dacl->AceCount; ++index) {
    void* entry = nullptr;
    if (!::GetAce(const_cast<ACL*>(dacl), index, &entry)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    if (!::IsWellKnownSid(const_cast<DWORD*>(&allowed->SidStart), account)) continue;
    grant.mask |= allowed->Mask;
    grant.inheritedBelow = (header->AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) ==
                           (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  }
  return grant;
}

TEST(ProtectedFolder, IsMadeWithProgramFilesAccessAndInheritsNothing) {
  const LocalDescriptor descriptor = ProgramFilesAccess();
  ASSERT_TRUE(descriptor);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(::GetSecurityDescriptorControl(descriptor.get(), &control, &revision));
  EXPECT_NE(control & SE_DACL_PROTECTED, 0) << "the folder would inherit the access of the folder above";
  const ACL* dacl = DaclOf(descriptor);
  ASSERT_NE(dacl, nullptr);

  for (const WELL_KNOWN_SID_TYPE owner : {WinBuiltinAdministratorsSid, WinLocalSystemSid}) {
    const Grant grant = GrantTo(dacl, owner);
    EXPECT_EQ(grant.mask & FILE_ALL_ACCESS, static_cast<DWORD>(FILE_ALL_ACCESS)) << owner;
    EXPECT_TRUE(grant.inheritedBelow) << owner;
  }
  constexpr DWORD kReadAndExecute = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
  for (const WELL_KNOWN_SID_TYPE user : {WinBuiltinUsersSid, WinAuthenticatedUserSid}) {
    const Grant grant = GrantTo(dacl, user);
    EXPECT_EQ(grant.mask, kReadAndExecute) << user;
    EXPECT_TRUE(grant.inheritedBelow) << user;
  }
  for (const WELL_KNOWN_SID_TYPE nobody : {WinWorldSid, WinInteractiveSid}) EXPECT_EQ(GrantTo(dacl, nobody).mask, 0u);
  EXPECT_FALSE(UsersCanWrite(dacl));
}

TEST(ProtectedFolder, UsersCanWriteIsJudgedByTheAllowingEntriesForOrdinaryUsers) {
  struct Case {
    const char* access;
    bool writable;
  };
  const std::vector<Case> cases = {
      // A folder under C:\ as Windows makes it: Authenticated Users may modify.
      {"D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;OICI;0x1301bf;;;AU)", true},
      {"D:(A;OICI;FA;;;WD)", true},
      {"D:(A;;0x2;;;IU)", true},                      // interactive users may add a file
      {"D:(A;;0x4;;;BU)", true},                      // ... or a folder
      {"D:(A;;0x40;;;BU)", true},                     // ... or delete what is inside
      {"D:(A;;WD;;;AU)", true},                       // ... or change the access itself
      {"D:(A;;GW;;;BU)", true},                       // generic write
      {"D:(A;;FA;;;BA)(A;;0x1200a9;;;BU)", false},    // Program Files
      {"D:(A;OICIIO;FA;;;BU)", false},                // only for what is made inside, not the folder
      {"D:(A;;FA;;;BA)(A;;FA;;;SY)", false},          // users not named at all
      {"D:(A;;FA;;;S-1-5-21-1-2-3-1001)", false},     // one named account, not every user
      {"D:", false},                                  // an empty list lets nobody in
  };
  for (const Case& c : cases) {
    const LocalDescriptor descriptor = FromText(c.access);
    ASSERT_TRUE(descriptor) << c.access;
    const ACL* dacl = DaclOf(descriptor);
    ASSERT_NE(dacl, nullptr) << c.access;
    EXPECT_EQ(UsersCanWrite(dacl), c.writable) << c.access;
  }
  // No list at all: everybody may do everything.
  EXPECT_TRUE(UsersCanWrite(nullptr));
}

}  // namespace
