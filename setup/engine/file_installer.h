#pragma once
// FileInstaller: carries out the application, shared and system file rows:
// takes the entry out of setup.zip, decides by the row's overwrite mode
// whether it replaces an installed file, and then records, counts,
// registers and sets attributes as the row's flags say.
//
// Every extraction goes to a temporary file in the target's own folder and
// reaches the target only after the archive's CRC check passed, so a
// damaged entry never spoils or replaces the user's file. The target path
// always comes from the script row; the entry name only selects what to read.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/archive_reader.h"
#include "engine/error_log.h"
#include "engine/file_replacer.h"
#include "engine/progress_controls.h"
#include "engine/record_handler.h"
#include "engine/uninstall_log.h"

struct FileRow;

class InstallRollback;

// A file that cannot be extracted, written or its folder made is asked
// about through the replacer's prompt (Retry or stop); stopping throws
// InstallFailure. With a rollback, every file, folder, count and
// registration is journaled before it changes.
class FileInstaller : public RecordHandler {
public:
  // Opens the archive; throws FileException FileNotFound naming `archivePath`
  // when it cannot. Files are self-registered by the program `regsvr32Path`
  // names in full; empty: the system folder's regsvr32.exe, never one from
  // the folder setup.exe was started from.
  FileInstaller(UninstallLog& uninstallLog, ErrorLog& errorLog, const ProgressControls& controls,
                FileReplacer& replacer, const std::string& archivePath, std::string regsvr32Path = "",
                InstallRollback* rollback = nullptr);
  ~FileInstaller() override;

  void ApplyRow(const std::string& row) override;

  // Extracts `entry` to `target`; an existing target is replaced (through
  // the replacer). True when the row counts as installed.
  bool InstallReplacing(const std::string& entry, const std::string& target, bool askWhenInUse);
  // Closes the archive; later rows find no entry.
  void End();

  bool Pending() const { return pending_; }
  const FileReplacer& Replacer() const { return replacer_; }

private:
  class ProgressReader : public ArchiveReader {
  public:
    explicit ProgressReader(HWND stepBar) : stepBar_(stepBar) {}

  protected:
    void OnProgress() override;

  private:
    HWND stepBar_;
  };

  // True when the archive's copy was put in place (or scheduled), false
  // when the file that was there is kept.
  bool InstallCompared(const std::string& entry, const std::string& target, std::int32_t mode, bool askWhenInUse);
  // The entry in a fresh temporary file next to `target`, asking Retry or
  // stop while it cannot be made; nothing is left behind on failure.
  std::string ExtractBesideTarget(const std::string& entry, const std::string& target);
  // The target's folder with the levels above it, asking Retry or stop
  // while it cannot be made.
  void MakeTargetFolder(const std::string& folder);
  // Copies the extracted file over the target; keeps it when the copy was
  // scheduled for the restart and sets `pending_`.
  void ReplaceWith(const std::string& temporary, const std::string& target, bool askWhenInUse);
  // `owned`: the file is the product's (written now or listed by its
  // earlier record), so it may be self-registered and get its attributes.
  void AfterInstall(const FileRow& row, bool owned);
  void SelfRegister(const std::string& target);

  UninstallLog& uninstallLog_;
  ErrorLog& errorLog_;
  ProgressControls controls_;
  ProgressReader reader_;
  FileReplacer& replacer_;
  std::string regsvr32Path_;
  InstallRollback* rollback_;
  bool pending_ = false;
};

// Adds one to the shared-file count of `path`. Nothing happens when the
// counts' key cannot be opened: it is the system's, never made here.
// With a rollback, the count as it was is journaled first.
void IncrementSharedCount(const std::string& path, InstallRollback* rollback = nullptr);

// The full path of the running program.
