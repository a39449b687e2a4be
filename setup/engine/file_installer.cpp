#include "engine/file_installer.h"

#include <windows.h>

#include <optional>

#include "engine/file_rows.h"
#include "engine/overwrite_rules.h"
#include "support/file_exception.h"
#include "support/file_version_info.h"
#include "support/folder_chain.h"
#include "support/path_rules.h"
#include "support/process_start.h"
#include "support/registry_keys.h"
#include "support/win_handles.h"

namespace {

bool FileOrFolderExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::optional<FileVersion> VersionOf(const std::string& path) {
  const FileVersionInfo info(path);
  if (!info.IsValid()) return std::nullopt;
  return FileVersion::FromFixedInfo(info.FileVersionMS(), info.FileVersionLS());
}

// Read without disturbing whoever else has the file open.
std::optional<FileTime64> LastWriteTimeOf(const std::string& path) {
  UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  FILETIME written;
  if (!file.IsValid() || !::GetFileTime(file.Get(), nullptr, nullptr, &written)) return std::nullopt;
  return (static_cast<FileTime64>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

OverwriteFacts ReadFacts(std::int32_t mode, const std::string& existing, const std::string& archiveCopy) {
  OverwriteFacts facts;
  if (ModeUsesVersions(mode)) {
    facts.existingVersion = VersionOf(existing);
    facts.newVersion = VersionOf(archiveCopy);
  }
  if (ModeUsesTimes(mode)) {
    facts.existingTime = LastWriteTimeOf(existing);
    facts.newTime = LastWriteTimeOf(archiveCopy);
  }
  return facts;
}

}  // namespace

void IncrementSharedCount(const std::string& path) {
  SharedFileCounts::Write(path, NextSharedCount(SharedFileCounts::Read(path)));
}

void FileInstaller::ProgressReader::OnProgress() {
  if (!stepBar_) return;
  if (BytesWritten() == 0)
    SetBarRange(stepBar_, static_cast<std::uint32_t>(UncompressedSize()), kBlockSize);
  else
    StepBar(stepBar_);
}

FileInstaller::FileInstaller(UninstallLog& uninstallLog, ErrorLog& errorLog, const ProgressControls& controls,
                             FileReplacer& replacer, const std::string& archivePath, std::string setupProgramPath)
    : uninstallLog_(uninstallLog),
      errorLog_(errorLog),
      controls_(controls),
      reader_(controls.stepBar),
      replacer_(replacer),
      setupProgramPath_(std::move(setupProgramPath)) {
  if (!reader_.Open(archivePath)) throw FileException(archivePath, FileException::FileNotFound);
}

FileInstaller::~FileInstaller() { End(); }

void FileInstaller::End() { reader_.Close(); }

void FileInstaller::ApplyRow(const std::string& text) {
  const auto row = ParseFileRow(text);
  if (!row) return;
  if (!FitsPathBuffers(*row)) {
    errorLog_.Add(PathTooLongMessage(FitsPathBuffer(row->entryName) ? row->targetPath : row->entryName));
    return;
  }
  const std::string folder = SplitAtLastBackslash(row->targetPath).folder;
  if (CreateFolderChain(folder))
    uninstallLog_.Add(LogEntryKind::Folder, folder);
  else if (::GetLastError() != ERROR_ALREADY_EXISTS)
    return;

  pending_ = false;
  const bool ask = row->Has(FileFlagAskWhenInUse);
  bool installed = false;
  switch (RouteForTarget(row->mode, FileOrFolderExists(row->targetPath))) {
    case InstallRoute::ExtractToTarget:
    case InstallRoute::ReplaceAlways:
      installed = InstallReplacing(row->entryName, row->targetPath, ask);
      break;
    case InstallRoute::Compare:
      installed = InstallCompared(row->entryName, row->targetPath, row->mode, ask);
      break;
    case InstallRoute::LeaveExisting:
      installed = true;
      break;
  }
  if (installed) AfterInstall(*row);
}

void FileInstaller::AfterInstall(const FileRow& row) {
  const bool recorded = !row.Has(FileFlagNotRecorded);
  if (recorded) uninstallLog_.Add(LogEntryKind::File, row.targetPath);
  if (row.Has(FileFlagShared)) IncrementSharedCount(row.targetPath);
  if (row.Has(FileFlagSelfRegister) && !pending_) {
    SelfRegister(row.targetPath);
    if (recorded) uninstallLog_.Add(LogEntryKind::RegisteredFile, row.targetPath);
  }
  if (row.Has(FileFlagSetAttributes)) ::SetFileAttributesA(row.targetPath.c_str(), row.attributes);
}

void FileInstaller::SelfRegister(const std::string& target) {
  // The program is named in full, so no search order decides which
  // Regsvr32.exe runs.
  const std::string program = SplitAtLastBackslash(setupProgramPath_).folder + "\\Regsvr32.exe";
  const UniqueHandle process = StartProcess({program, Regsvr32CommandLine(setupProgramPath_, target), "", SW_HIDE});
  if (process.IsValid()) ::WaitForSingleObject(process.Get(), INFINITE);
}

std::string FileInstaller::ExtractBesideTarget(const std::string& entry, const std::string& target) {
  std::string folder = SplitAtLastBackslash(target).folder;
  if (folder.empty()) folder = ".";
  char temporary[MAX_PATH];
  if (!::GetTempFileNameA(folder.c_str(), "tmp", 0, temporary)) return std::string();
  if (!reader_.Locate(entry) || !reader_.ExtractTo(temporary)) {
    ::DeleteFileA(temporary);
    return std::string();
  }
  return temporary;
}

bool FileInstaller::InstallReplacing(const std::string& entry, const std::string& target, bool askWhenInUse) {
  const bool existed = FileOrFolderExists(target);
  const std::string temporary = ExtractBesideTarget(entry, target);
  if (temporary.empty()) return false;
  if (!existed) {
    if (::MoveFileExA(temporary.c_str(), target.c_str(), 0)) return true;
    ::DeleteFileA(temporary.c_str());
    return false;
  }
  ReplaceWith(temporary, target, askWhenInUse);
  return true;
}

bool FileInstaller::InstallCompared(const std::string& entry, const std::string& target, std::int32_t mode,
                                    bool askWhenInUse) {
  const std::string temporary = ExtractBesideTarget(entry, target);
  if (temporary.empty()) return false;
  if (DecideOverwrite(mode, true, ReadFacts(mode, target, temporary)) == OverwriteAction::Copy)
    ReplaceWith(temporary, target, askWhenInUse);
  else
    ::DeleteFileA(temporary.c_str());
  return true;
}

void FileInstaller::ReplaceWith(const std::string& temporary, const std::string& target, bool askWhenInUse) {
  if (replacer_.CopyReplace(temporary, target, askWhenInUse)) {
    ::DeleteFileA(temporary.c_str());
    return;
  }
  pending_ = true;
  // The extracted copy stays only while a restart is to put it in place; on
  // Abort, or on a system that cannot replace at restart, nothing uses it.
  // (After a direct replacement on the NT family it is gone already.)
  if (!replacer_.LastCopyScheduled()) ::DeleteFileA(temporary.c_str());
}
