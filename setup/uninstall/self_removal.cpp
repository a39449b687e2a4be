#include "uninstall/self_removal.h"

#include <windows.h>

#include <cstdint>
#include <optional>

#include "support/system_folders.h"
#include "support/win_handles.h"
#include "uninstall/removal_rules.h"

namespace {

// The original has ended long before this; a copy never waits for ever.
constexpr DWORD kOriginalEndTimeoutMs = 10 * 60 * 1000;
// A file lingers shortly after its program has ended (the system, or a
// scanner, may still hold it).
constexpr int kDeleteAttempts = 50;
constexpr DWORD kDeleteRetryMs = 100;
// The start of the private folders' names.
constexpr char kPrivateFolderPrefix[] = "PixoraUninstall-";

void ScheduleAtRestart(const std::string& path) { ::MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT); }

// A new folder of a name nobody else has, under the user's temporary
// folder; empty when none can be made.
std::string MakePrivateFolder() {
  char temporary[MAX_PATH] = {};
  const DWORD length = ::GetTempPathA(MAX_PATH, temporary);
  if (length == 0 || length >= MAX_PATH) return std::string();
  std::string base(temporary, length);
  if (base.back() != '\\') base += '\\';
  const DWORD process = ::GetCurrentProcessId();
  DWORD tick = ::GetTickCount();
  for (int attempt = 0; attempt < 100; ++attempt, ++tick) {
    char name[32];
    wsprintfA(name, "%lx-%lx", static_cast<unsigned long>(process), static_cast<unsigned long>(tick));
    const std::string folder = base + kPrivateFolderPrefix + name;
    if (folder.size() + 32 >= MAX_PATH) return std::string();
    if (::CreateDirectoryA(folder.c_str(), nullptr)) return folder;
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

bool DeleteWithRetries(const std::string& file) {
  for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
    if (::DeleteFileA(file.c_str())) return true;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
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
  return folder.name.rfind(kPrivateFolderPrefix, 0) == 0 && SamePath(folder.folder, std::string(temporary, length));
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
      // Only ever an empty folder; one that something was put into stays.
      if (!::RemoveDirectoryA(path.c_str()) && ::GetLastError() != ERROR_DIR_NOT_EMPTY) ScheduleAtRestart(path);
    } else if (IsUninstallerFile(path, self)) {
      if (attributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
      if (!DeleteWithRetries(path)) ScheduleAtRestart(path);
    }
  }
  // This copy and its private folder are all that waits for the restart.
  ScheduleAtRestart(self);
  const std::string ownFolder = SplitAtLastBackslash(self).folder;
  if (!ownFolder.empty()) ScheduleAtRestart(ownFolder);
  return true;
}
