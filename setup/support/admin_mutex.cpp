/*
 * Takes a named mutex guarded by an administrators-only security descriptor, or a plain named
 * mutex when advapi32's security functions are absent. TakeAdminMutex looks the functions up,
 * builds the descriptor, then tries up to eight names in a fixed row. TryName creates or opens
 * each name and classifies the result, asking OwnedByAdministrators for the owner of one that
 * already exists. A squatted name moves the search on to the next, every other result ends it, and
 * the caller's handle keeps the mutex only on Taken.
 */
#include "support/admin_mutex.h"

#include <aclapi.h>
#include <sddl.h>

namespace {

// Owner Administrators; full access for Administrators and the system
// only, not inherited.
constexpr char kAdminOnly[] = "O:BAD:P(A;;GA;;;BA)(A;;GA;;;SY)";
// The given name and then name.2 through name.8; when all eight are squatted the result is
// Unavailable.
constexpr int kNamesTried = 8;

// Taken: created here; TakenElsewhere: it existed with an Administrators or system owner;
// Squatted: it existed under another owner or refused access; Unavailable: creation failed for any
// other reason.
enum class Attempt { Taken, TakenElsewhere, Squatted, Unavailable };

// Windows 95, 98 and Me know no object security (every user may do
// everything there) and lack these functions, so they are looked up.
struct SecurityFunctions {
  using StringToDescriptor = BOOL(WINAPI*)(LPCSTR, DWORD, PSECURITY_DESCRIPTOR*, PULONG);
  using ObjectSecurity = DWORD(WINAPI*)(HANDLE, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID*, PSID*, PACL*, PACL*,
                                        PSECURITY_DESCRIPTOR*);
  using WellKnownSid = BOOL(WINAPI*)(PSID, WELL_KNOWN_SID_TYPE);

  StringToDescriptor toDescriptor = nullptr;
  ObjectSecurity securityInfo = nullptr;
  WellKnownSid isWellKnown = nullptr;

  // GetModuleHandleA does not load a library, so the functions are found only when advapi32 is
  // already in the process; any function that is missing leaves its pointer null and Complete
  // false.
  static SecurityFunctions Find() {
    SecurityFunctions found;
    HMODULE advapi = ::GetModuleHandleA("advapi32.dll");
    if (!advapi) return found;
    const auto look = [advapi](const char* name) {
      return reinterpret_cast<void (*)()>(::GetProcAddress(advapi, name));
    };
    found.toDescriptor =
        reinterpret_cast<StringToDescriptor>(look("ConvertStringSecurityDescriptorToSecurityDescriptorA"));
    found.securityInfo = reinterpret_cast<ObjectSecurity>(look("GetSecurityInfo"));
    found.isWellKnown = reinterpret_cast<WellKnownSid>(look("IsWellKnownSid"));
    return found;
  }
  bool Complete() const { return toDescriptor && securityInfo && isWellKnown; }
};

class LocalSecurityDescriptor {
public:
  explicit LocalSecurityDescriptor(const SecurityFunctions& functions) {
    // On any failure the descriptor is set back to null, and a null Get makes TakeAdminMutex fall
    // back to the plain mutex.
    if (!functions.Complete() || !functions.toDescriptor(kAdminOnly, SDDL_REVISION_1, &descriptor_, nullptr))
      descriptor_ = nullptr;
  }
  ~LocalSecurityDescriptor() {
    if (descriptor_) ::LocalFree(descriptor_);
  }
  LocalSecurityDescriptor(const LocalSecurityDescriptor&) = delete;
  LocalSecurityDescriptor& operator=(const LocalSecurityDescriptor&) = delete;
  PSECURITY_DESCRIPTOR Get() const { return descriptor_; }

private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

bool OwnedByAdministrators(const SecurityFunctions& functions, HANDLE object) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // GetSecurityInfo allocates the descriptor that owner points into, so the owner is checked
  // before that descriptor is freed with LocalFree.
  if (functions.securityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                             &descriptor) != ERROR_SUCCESS)
    return false;
  const bool trusted = owner && (functions.isWellKnown(owner, WinBuiltinAdministratorsSid) ||
                                 functions.isWellKnown(owner, WinLocalSystemSid));
  ::LocalFree(descriptor);
  return trusted;
}

Attempt TryName(const std::string& name, const SecurityFunctions& functions, PSECURITY_DESCRIPTOR descriptor,
                UniqueHandle& handle) {
  // The descriptor only applies when the mutex is created; an existing mutex keeps its own
  // security, which is why its owner is checked below.
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  handle.Reset(::CreateMutexA(&attributes, FALSE, name.c_str()));
  // The last error is read at once, before another call can change it; ERROR_ALREADY_EXISTS comes
  // with a valid handle to the existing mutex.
  const DWORD error = ::GetLastError();
  if (handle.IsValid()) {
    if (error != ERROR_ALREADY_EXISTS) return Attempt::Taken;
    const bool trusted = OwnedByAdministrators(functions, handle.Get());
    // The handle to an existing mutex is dropped in both cases, so the caller holds a handle only
    // to a mutex made here.
    handle.Reset();
    return trusted ? Attempt::TakenElsewhere : Attempt::Squatted;
  }
  // An administrator's lock lets every administrator in; one that keeps
  // this process out was made by someone else.
  if (error == ERROR_ACCESS_DENIED) return Attempt::Squatted;
  return Attempt::Unavailable;
}

// Without object security, as before: the name alone.
AdminMutexOutcome TakePlainMutex(const std::string& name, UniqueHandle& handle) {
  // Without a descriptor no owner can be checked, so an existing mutex counts as held elsewhere,
  // whoever made it.
  handle.Reset(::CreateMutexA(nullptr, FALSE, name.c_str()));
  const DWORD error = ::GetLastError();
  if (!handle.IsValid()) return AdminMutexOutcome::Unavailable;
  if (error != ERROR_ALREADY_EXISTS) return AdminMutexOutcome::Taken;
  handle.Reset();
  return AdminMutexOutcome::TakenElsewhere;
}

}  // namespace

AdminMutexOutcome TakeAdminMutex(const std::string& name, UniqueHandle& handle) {
  const SecurityFunctions functions = SecurityFunctions::Find();
  const LocalSecurityDescriptor descriptor(functions);
  if (!descriptor.Get()) return TakePlainMutex(name, handle);
  for (int index = 1; index <= kNamesTried; ++index) {
    // Example: for "Setup" the row is Setup, Setup.2, Setup.3 and so on up to Setup.8, in the same
    // order in every process.
    const std::string tried = index == 1 ? name : name + "." + std::to_string(index);
    switch (TryName(tried, functions, descriptor.Get(), handle)) {
      case Attempt::Taken: return AdminMutexOutcome::Taken;
      case Attempt::TakenElsewhere: return AdminMutexOutcome::TakenElsewhere;
      case Attempt::Unavailable: return AdminMutexOutcome::Unavailable;
      case Attempt::Squatted: break;
    }
  }
  return AdminMutexOutcome::Unavailable;
}
