#pragma once
// RegistryHandler: the REGISTRY_ENTRIES rows and the uninstall registration
// rows. A key row opens or creates its key, a value row writes one value
// into a key that must exist. What it makes is recorded for the uninstaller;
// a row it cannot carry out leaves one line in error.log.
//
// FileTypeHandler: the FILE_TYPES rows, carried out through the run's
// RegistryHandler below HKEY_CLASSES_ROOT.

#include <string>

#include "engine/error_log.h"
#include "engine/record_handler.h"
#include "engine/uninstall_log.h"

class InstallRollback;

class RegistryHandler : public RecordHandler {
public:
  // Mode 1 records only the keys a row creates, so that the uninstaller
  // leaves keys alone that were there before. Mode 2, for the uninstall
  // registration, records every key, so that an earlier installation's
  // registration is removed with this one.
  static constexpr int kRecordNewKeys = 1;
  static constexpr int kRecordAllKeys = 2;

  // With a rollback, every key level it makes and every value it writes
  // is journaled first, with the data the value had.
  RegistryHandler(UninstallLog& uninstallLog, ErrorLog& errorLog, InstallRollback* rollback = nullptr)
      : uninstallLog_(uninstallLog), errorLog_(errorLog), rollback_(rollback) {}

  void SetRecordingMode(int mode) { recordingMode_ = mode; }
  int RecordingMode() const { return recordingMode_; }

  void ApplyRow(const std::string& row) override;
  // One FILE_TYPES row: its keys are recorded whether they existed or not.
  void ApplyFileTypeRow(const std::string& row);

private:
  int recordingMode_ = kRecordNewKeys;
  UninstallLog& uninstallLog_;
  ErrorLog& errorLog_;
  InstallRollback* rollback_;
};

class FileTypeHandler : public RecordHandler {
public:
  explicit FileTypeHandler(RegistryHandler& registry) : registry_(registry) {}
  void ApplyRow(const std::string& row) override { registry_.ApplyFileTypeRow(row); }

private:
  RegistryHandler& registry_;
};
