#include "engine/file_replacer.h"

#include <windows.h>

#include <utility>

#include "core/config/setup_config_core.h"
#include "engine/install_failure.h"
#include "engine/restart_rules.h"
#include "engine/rollback.h"
#include "support/path_rules.h"
#include "support/win_handles.h"
#include "support/windows_version.h"

namespace {

constexpr char kSessionManagerKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr char kPendingRenamesValue[] = "PendingFileRenameOperations";

// The system keeps the renames of the next restart in one value; taking the
// run back puts the value back as it was, which unschedules this run's.
void BeforeScheduling(InstallRollback* rollback) {
  if (rollback) rollback->BeforeValueWrite(RegistryHive::LocalMachine, kSessionManagerKey, kPendingRenamesValue);
}

bool NameTaken(const std::string& path) {
  WIN32_FIND_DATAA found;
  const FindHandle search(::FindFirstFileA(path.c_str(), &found));
  return search.IsValid();
}

bool ReadWholeFile(HANDLE file, std::string& text) {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file, &size) || size.QuadPart > 64 * 1024 * 1024) return false;
  text.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD done = 0;
  return text.empty() ||
         (::ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) && done == text.size());
}

}  // namespace

SystemFamily CurrentSystemFamily() {
  try {
    const WindowsVersion version;
    if (version.IsNT()) return SystemFamily::NT;
    if (version.Is9x()) return SystemFamily::Win9x;
  } catch (...) {
    // A system that does not say what it is gets no restart replacement.
  }
  return SystemFamily::Other;
}

FileReplacer::FileReplacer(SetupConfigCore& config, FileInUsePrompt* prompt, SystemFamily family,
                           std::string windowsFolder, InstallRollback* rollback)
    : config_(config),
      prompt_(prompt),
      family_(family),
      windowsFolder_(std::move(windowsFolder)),
      rollback_(rollback) {}

void FileReplacer::RetryOrFail(const std::string& path, std::uint32_t error) {
  const std::string reason = SystemErrorText(error);
  if (prompt_ && prompt_->AskAfterFailure(path, reason) == InUseAnswer::Retry) return;
  throw InstallFailure(InstallFailure::FileNotWritten, path, reason);
}

bool FileReplacer::CopyReplace(const std::string& temporary, const std::string& target, bool askWhenInUse) {
  lastCopyScheduled_ = false;
  for (;;) {
    // Once more before each attempt: a file in use could not be copied
    // aside before, and may be now.
    if (rollback_) rollback_->BeforeFileWrite(target);
    if (::CopyFileA(temporary.c_str(), target.c_str(), FALSE)) return true;
    const DWORD error = ::GetLastError();
    if (!askWhenInUse || !prompt_) break;
    config_.SetVariable("InUseFilePathname", target);
    const InUseAnswer answer = prompt_->Ask(target);
    if (answer == InUseAnswer::Retry) continue;
    if (answer == InUseAnswer::Abort)
      throw InstallFailure(InstallFailure::FileNotWritten, target, SystemErrorText(error));
    break;
  }
  switch (family_) {
    case SystemFamily::NT:
      restartNeeded_ = true;
      lastCopyScheduled_ = ReplaceOnRestartNT(temporary, target, rollback_);
      break;
    case SystemFamily::Win9x:
      restartNeeded_ = true;
      lastCopyScheduled_ = true;
      ReplaceOnRestart9x(temporary, target, windowsFolder_, rollback_);
      break;
    case SystemFamily::Other: break;
  }
  return false;
}

bool ReplaceOnRestartNT(const std::string& temporary, const std::string& target, InstallRollback* rollback) {
  const auto movedAside = FreeMovedAsideName(target, NameTaken);
  if (movedAside && rollback) rollback->BeforeMoveAside(target, *movedAside);
  BeforeScheduling(rollback);
  if (movedAside && ::MoveFileExA(target.c_str(), movedAside->c_str(), MOVEFILE_COPY_ALLOWED)) {
    if (::CopyFileA(temporary.c_str(), target.c_str(), TRUE)) {
      if (::MoveFileExA(movedAside->c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        ::DeleteFileA(temporary.c_str());
        return false;
      }
    } else {
      // Without the new copy the user's file must not stay missing until
      // the restart: it goes back under its own name.
      ::MoveFileExA(movedAside->c_str(), target.c_str(), 0);
    }
  }
  // The target still exists at the restart, so the scheduled move must be
  // allowed to replace it.
  ::MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
  return true;
}

void ReplaceOnRestart9x(const std::string& temporary, const std::string& target, const std::string& windowsFolder,
                        InstallRollback* rollback) {
  const std::string path = JoinFolderAndName(windowsFolder, "WinInit.Ini");
  if (rollback) rollback->BeforeFileWrite(path);
  UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return;
  std::string text;
  if (!ReadWholeFile(file.Get(), text)) return;
  const std::string updated = InsertRenameLine(text, target, temporary);
  // The file stays open and unshared from reading to writing, so nobody
  // else's change slips in between.
  DWORD done = 0;
  if (::SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return;
  if (!::WriteFile(file.Get(), updated.data(), static_cast<DWORD>(updated.size()), &done, nullptr)) return;
  ::SetEndOfFile(file.Get());
}
