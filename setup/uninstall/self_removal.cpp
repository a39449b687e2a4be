#include "uninstall/self_removal.h"

#include <windows.h>

#include <cstdint>
#include <optional>

#include "support/protected_folder.h"
#include "support/system_folders.h"
#include "support/win_handles.h"
#include "uninstall/handle_deletion.h"
#include "uninstall/removal_rules.h"

namespace {

// The original has ended long before this; a copy never waits for ever.
constexpr DWORD kOriginalEndTimeoutMs = 10 * 60 * 1000;
// A file lingers shortly after its program has ended (the system, or a
// scanner, may still hold it).
constexpr int kDeleteAttempts = 50;
constexpr DWORD kDeleteRetryMs = 100;

void ScheduleAtRestart(const std::string& path) { ::MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT); }

// 64 bits from the system's random generator; nothing where the system
// has none (before Windows XP).
std::optional<std::uint64_t> RandomNumber() {
  using RandomSource = BOOLEAN(WINAPI*)(PVOID, ULONG);
  HMODULE advapi = ::GetModuleHandleA("advapi32.dll");
  const auto random =
      advapi
          ? reinterpret_cast<RandomSource>(reinterpret_cast<void (*)()>(::GetProcAddress(advapi, "SystemFunction036")))
          : nullptr;
  std::uint64_t drawn = 0;
  if (!random || !random(&drawn, sizeof drawn)) return std::nullopt;
  return drawn;
}

// A new folder under the user's temporary folder, of a name nobody can
// foresee and with the access Program Files has, so that nobody else can
// put a library beside the copy, which runs with the uninstaller's rights,
// or swap the copy itself. A folder that exists already is never used,
// whoever made it. Empty when none can be made: the caller then leaves its
// work to the restart.
std::string MakePrivateFolder() {
  char temporary[MAX_PATH] = {};
  const DWORD length = ::GetTempPathA(MAX_PATH, temporary);
  if (length == 0 || length >= MAX_PATH) return std::string();
  std::string base(temporary, length);
  if (base.back() != '\\') base += '\\';
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::optional<std::uint64_t> number = RandomNumber();
    if (!number) return std::string();
    const std::string folder = base + PrivateFolderName(*number);
    if (folder.size() + 32 >= MAX_PATH) return std::string();
    if (CreateProtectedFolder(folder)) return folder;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
  }
  return std::string();
}

// Starts the copy with an inheritable handle of this process to wait for.
bool StartCopy(const std::string& copyPath, const std::vector<std::string>& paths) {
  HANDLE self = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &self, SYNCHRONIZE, TRUE,
                         0))
    return false;
  const UniqueHandle selfHandle(self);
  std::string commandLine =
      AfterExitCommandLine(copyPath, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(self)), paths);
  // Out of every folder that is to go.
  const std::string workingFolder = SystemFolder();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(copyPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process))
    return false;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

// Through a handle on the file itself: a link put in its place is never
// followed.
bool DeleteWithRetries(const std::string& file) {
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    switch (DeleteThroughHandle(file, false)) {
      case HandleDeletion::Deleted:
      case HandleDeletion::Missing: return true;
      case HandleDeletion::ThroughLink:
      case HandleDeletion::WrongKind: return true;  // not the uninstaller's file: left as it is
      case HandleDeletion::NotEmpty:
      case HandleDeletion::Refused: break;
    }
    ::Sleep(kDeleteRetryMs);
  }
  return false;
}

// Whether this program runs from a private folder of RemoveAfterExit: only
// such a copy may hand itself to the restart list.
bool RunsFromPrivateFolder(const std::string& self) {
  const FolderAndName own = SplitAtLastBackslash(self);
  const FolderAndName folder = SplitAtLastBackslash(own.folder);
  char temporary[MAX_PATH] = {};
  const DWORD length = ::GetTempPathA(MAX_PATH, temporary);
  if (length == 0 || length >= MAX_PATH) return false;
  return IsPrivateFolderName(folder.name) && SamePath(folder.folder, std::string(temporary, length));
}

}  // namespace

bool RemoveAfterExit(const std::vector<std::string>& paths) {
  if (paths.empty()) return true;
  const std::string original = RunningProgramPath();
  const std::string folder = MakePrivateFolder();
  if (!original.empty() && !folder.empty()) {
    const std::string copy = folder + "\\" + SplitAtLastBackslash(original).name;
    if (::CopyFileA(original.c_str(), copy.c_str(), TRUE) && StartCopy(copy, paths)) return true;
    ::DeleteFileA(copy.c_str());
    ::RemoveDirectoryA(folder.c_str());
  }
  for (const std::string& path : paths) ScheduleAtRestart(path);
  return false;
}

bool RunAfterExitRemoval(const std::vector<std::string>& arguments) {
  const std::optional<AfterExitRequest> request = ParseAfterExitArguments(arguments);
  if (!request) return false;
  const std::string self = RunningProgramPath();
  // Started by hand, from anywhere else, the request is not followed.
  if (!RunsFromPrivateFolder(self)) return true;
  // Nothing of the original's folder may stay in use by this process.
  const std::string systemFolder = SystemFolder();
  if (!systemFolder.empty()) ::SetCurrentDirectoryA(systemFolder.c_str());

  const HANDLE original = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(request->processHandle));
  const UniqueHandle originalHandle(original);
  ::WaitForSingleObject(original, kOriginalEndTimeoutMs);

  for (const std::string& path : request->paths) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Only ever an empty folder; one that something was put into stays,
      // and so does a link put in its place.
      if (DeleteThroughHandle(path, true) == HandleDeletion::Refused) ScheduleAtRestart(path);
    } else if (IsUninstallerFile(path, self)) {
      if (!DeleteWithRetries(path)) ScheduleAtRestart(path);
    }
  }
  // This copy and its private folder are all that waits for the restart.
  ScheduleAtRestart(self);
  const std::string ownFolder = SplitAtLastBackslash(self).folder;
  if (!ownFolder.empty()) ScheduleAtRestart(ownFolder);
  return true;
}
