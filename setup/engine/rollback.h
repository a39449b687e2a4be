#pragma once
// InstallRollback: the Windows half of the run's undo journal. Handlers
// call it just before they change something; it reads what is there (a
// file, a folder, a key, a value), keeps a copy of what would be lost in a
// private folder, and journals the action that puts it back. Undo plays the
// journal back newest first and leaves the machine as it was before the
// run; Commit keeps the run's changes. The private folder goes in both
// cases, and when the object goes without either, it undoes.

#include <windows.h>

#include <string>
#include <vector>

#include "engine/undo_journal.h"
#include "support/registry_rules.h"

class InstallRollback {
public:
  InstallRollback() = default;
  ~InstallRollback();
  InstallRollback(const InstallRollback&) = delete;
  InstallRollback& operator=(const InstallRollback&) = delete;

  // Before `path` is made, replaced or changed. An existing file is copied
  // to the private folder first; throws InstallFailure BackupNotMade when
  // that cannot be done, so that no file is changed that could not be put
  // back. A file another program holds open is left for the next call.
  void BeforeFileWrite(const std::string& path);
  // After this run made a file that nothing else knows of yet (a
  // temporary copy): it goes with the run.
  void FileMade(const std::string& path);
  // Before `path` is moved aside to `aside` (a replacement at the restart).
  void BeforeMoveAside(const std::string& path, const std::string& aside);
  // After a folder was made by this run.
  void FolderMade(const std::string& path);
  // Before the key is opened for writing or created: every level of it
  // that does not exist yet is journaled, the outermost first.
  void BeforeKeyCreate(RegistryHive hive, const std::string& subkey);
  // Before a value is written or deleted: what it held, or that it was not
  // there.
  void BeforeValueWrite(RegistryHive hive, const std::string& subkey, const std::string& name);
  // After `path` was registered through `program` (Regsvr32.exe).
  void SelfRegistered(const std::string& path, const std::string& program);
  // After the font file was added to the system's font table.
  void FontAdded(const std::string& path);

  // The run succeeded: its changes stay.
  void Commit();
  // The run failed or was cancelled: everything journaled is taken back.
  // Returns the things that could not be put back, one line each.
  std::vector<std::string> Undo();

  const UndoJournal& Journal() const { return journal_; }

private:
  std::string NewBackupPath();
  void RemoveBackups();
  // Journals the action unless its thing is known already, noting whether
  // its path leads through a reparse point now.
  void Record(UndoAction action);

  UndoJournal journal_;
  std::string backupFolder_;
  unsigned backupCount_ = 0;
};

// Takes one journaled action back on this machine; false when it could not.
// A file or folder action whose path leads through a reparse point that was
// not on its way when it was journaled is refused: it may lead anywhere.
bool UndoOnMachine(const UndoAction& action);
