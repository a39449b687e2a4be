#include "engine/file_installer.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "engine/file_rows.h"
#include "engine/install_failure.h"
#include "engine/overwrite_rules.h"
#include "engine/rollback.h"
#include "support/file_exception.h"
#include "support/file_version_info.h"
#include "support/folder_chain.h"
#include "support/path_rules.h"
#include "support/process_start.h"
#include "support/registry_keys.h"
#include "support/system_library.h"
#include "support/registry_rules.h"
#include "support/win_handles.h"
#include "support/wide_text.h"

namespace {

bool FileOrFolderExists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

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

void IncrementSharedCount(const std::string& path, InstallRollback* rollback) {
  if (rollback) rollback->BeforeValueWrite(RegistryHive::LocalMachine, std::string(kSharedDllsKeyPath), path);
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
                             FileReplacer& replacer, const std::string& archivePath, std::string regsvr32Path,
                             InstallRollback* rollback)
    : uninstallLog_(uninstallLog),
      errorLog_(errorLog),
      controls_(controls),
      reader_(controls.stepBar),
      replacer_(replacer),
      regsvr32Path_(regsvr32Path.empty() ? SystemFolderFile("regsvr32.exe") : std::move(regsvr32Path)),
      rollback_(rollback) {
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
  MakeTargetFolder(SplitAtLastBackslash(row->targetPath).folder);

  pending_ = false;
  const bool ask = row->Has(FileFlagAskWhenInUse);
  bool installed = false;
  bool kept = false;
  switch (RouteForTarget(row->mode, FileOrFolderExists(row->targetPath))) {
    case InstallRoute::ExtractToTarget:
    case InstallRoute::ReplaceAlways: installed = InstallReplacing(row->entryName, row->targetPath, ask); break;
    case InstallRoute::Compare:
      installed = InstallCompared(row->entryName, row->targetPath, row->mode, ask);
      kept = !installed;
      break;
    case InstallRoute::LeaveExisting: kept = true; break;
  }
  // A file kept because it was there already is not the product's: the
  // user, another program or anyone who could write the folder put it
  // there, so it is neither recorded nor self-registered (as
  // administrator) unless this product's earlier record lists it. A shared
  // file is counted, and recorded to be let go of, either way.
  const bool earlier = uninstallLog_.EarlierListsFile(row->targetPath);
  if (kept) installed = row->Has(FileFlagShared) || earlier;
  if (installed) AfterInstall(*row, !kept || earlier);
}

void FileInstaller::MakeTargetFolder(const std::string& folder) {
  // A bare name goes to the current folder, which exists.
  if (folder.empty() || IsFolder(folder)) return;
  std::vector<std::string> missing;
  if (const auto steps = FolderChainSteps(WithoutTrailingBackslash(folder, SystemLeadBytes()), SystemLeadBytes()))
    for (const std::string& step : *steps)
      if (!IsFolder(step)) missing.push_back(step);
  // Levels are journaled parents first, so they go children first; before
  // they are made, so that a run cut off in between leaves none behind.
  if (rollback_)
    for (const std::string& step : missing) rollback_->BeforeFolderMake(step);
  for (;;) {
    const bool made = CreateFolderChain(folder, uninstallLog_.Group() == FileGroup::Application);
    const DWORD error = ::GetLastError();
    if (made) uninstallLog_.Add(LogEntryKind::Folder, folder);
    if (IsFolder(folder)) return;
    replacer_.RetryOrFail(folder,
                          error == ERROR_SUCCESS || error == ERROR_ALREADY_EXISTS ? ERROR_PATH_NOT_FOUND : error);
  }
}

void FileInstaller::AfterInstall(const FileRow& row, bool owned) {
  const bool recorded = !row.Has(FileFlagNotRecorded);
  if (recorded) uninstallLog_.Add(LogEntryKind::File, row.targetPath);
  // One count per product: a reinstallation over the product's earlier
  // installation does not count the file again, whichever section listed
  // it (a system file may be counted as shared too).
  if (row.Has(FileFlagShared) && !uninstallLog_.EarlierListsFile(row.targetPath))
    IncrementSharedCount(row.targetPath, rollback_);
  if (row.Has(FileFlagSelfRegister) && !pending_ && owned) {
    SelfRegister(row.targetPath);
    if (recorded) uninstallLog_.Add(LogEntryKind::RegisteredFile, row.targetPath);
  }
  if (row.Has(FileFlagSetAttributes) && owned) ::SetFileAttributesA(row.targetPath.c_str(), row.attributes);
}

void FileInstaller::SelfRegister(const std::string& target) {
  // The program is named in full, so no search order decides which
  // regsvr32.exe runs. Without a system folder there is none to trust.
  if (regsvr32Path_.empty()) return;
  // Journaled before the program starts: a run cut off while it registers
  // is unregistered too.
  if (rollback_) rollback_->SelfRegistered(target, regsvr32Path_);
  const UniqueHandle process = StartProcess({regsvr32Path_, Regsvr32CommandLine(regsvr32Path_, target), "", SW_HIDE});
  if (!process.IsValid()) return;
  ::WaitForSingleObject(process.Get(), INFINITE);
}

std::string FileInstaller::ExtractBesideTarget(const std::string& entry, const std::string& target) {
  std::string folder = SplitAtLastBackslash(target).folder;
  if (folder.empty()) folder = ".";
  for (;;) {
    char temporary[MAX_PATH];
    if (!::GetTempFileNameA(folder.c_str(), "tmp", 0, temporary)) {
      replacer_.RetryOrFail(target, ::GetLastError());
      continue;
    }
    // Should the run end before the copy reaches its target, it goes too.
    if (rollback_) rollback_->FileMade(temporary);
    if (reader_.Locate(entry) && reader_.ExtractTo(temporary)) return temporary;
    const std::uint32_t error = reader_.SystemError();
    ::DeleteFileA(temporary);
    replacer_.RetryOrFail(error == ERROR_FILE_NOT_FOUND || error == ERROR_CRC ? entry : target, error);
  }
}

bool FileInstaller::InstallReplacing(const std::string& entry, const std::string& target, bool askWhenInUse) {
  const bool existed = FileOrFolderExists(target);
  const std::string temporary = ExtractBesideTarget(entry, target);
  if (rollback_) rollback_->BeforeFileWrite(target);
  if (!existed) {
    while (!::MoveFileExA(temporary.c_str(), target.c_str(), 0)) {
      const DWORD error = ::GetLastError();
      try {
        replacer_.RetryOrFail(target, error);
      } catch (...) {
        ::DeleteFileA(temporary.c_str());
        throw;
      }
    }
    return true;
  }
  ReplaceWith(temporary, target, askWhenInUse);
  return true;
}

bool FileInstaller::InstallCompared(const std::string& entry, const std::string& target, std::int32_t mode,
                                    bool askWhenInUse) {
  const std::string temporary = ExtractBesideTarget(entry, target);
  if (DecideOverwrite(mode, true, ReadFacts(mode, target, temporary)) == OverwriteAction::Copy) {
    if (rollback_) rollback_->BeforeFileWrite(target);
    ReplaceWith(temporary, target, askWhenInUse);
    return true;
  }
  ::DeleteFileA(temporary.c_str());
  return false;
}

void FileInstaller::ReplaceWith(const std::string& temporary, const std::string& target, bool askWhenInUse) {
  bool replaced = false;
  try {
    replaced = replacer_.CopyReplace(temporary, target, askWhenInUse);
  } catch (...) {
    ::DeleteFileA(temporary.c_str());
    throw;
  }
  if (replaced) {
    ::DeleteFileA(temporary.c_str());
    return;
  }
  pending_ = true;
  // The extracted copy stays only while a restart is to put it in place; on
  // a system that cannot replace at restart nothing uses it.
  // (After a direct replacement on the NT family it is gone already.)
  if (!replacer_.LastCopyScheduled()) ::DeleteFileA(temporary.c_str());
}
