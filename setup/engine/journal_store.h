#pragma once
// The undo journal's place on the disk while a run changes the machine.
// Each run gets a new folder in the common application data folder, with
// an unpredictable name and the access of an application folder (only
// administrators write it); the journal and the copies of replaced files
// lie in it. A value under HKEY_LOCAL_MACHINE (administrators only) names
// the folder for the product while the run is in progress. A run that ends, kept or taken back, removes all of it; whatever the
// next start finds belongs to a run that was cut off.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/undo_journal_file.h"
#include "support/win_handles.h"

// Below HKEY_LOCAL_MACHINE: one value per product whose run is in
// progress, naming its journal's folder.
constexpr char kRunsInProgressKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup Runs In Progress";
// The journal's name inside its folder.
constexpr char kJournalFileName[] = "journal.dat";

class JournalStore {
public:
  // Makes the folder, records it for the product and writes the journal's
  // header. Throws InstallFailure BackupNotMade when any of it cannot be
  // done: a run that could not be taken back after a cut must not start.
  static JournalStore Begin(const JournalStart& start);

  JournalStore() = default;
  JournalStore(JournalStore&& other) noexcept;
  JournalStore& operator=(JournalStore&& other) noexcept;
  JournalStore(const JournalStore&) = delete;
  JournalStore& operator=(const JournalStore&) = delete;
  // Leaves everything on the disk: only End removes it.
  ~JournalStore() = default;

  bool IsOpen() const { return file_.IsValid(); }
  const std::string& Folder() const { return folder_; }

  // Appends the action and waits until it is on the disk. Throws
  // InstallFailure BackupNotMade when it cannot be written.
  void Append(const UndoAction& action);
  // A new name for a copy of a replaced file, in the journal's folder.
  std::string NewBackupPath();
  // The run has ended: the journal goes first (from then on nothing is
  // left to take back), then the copies, the folder and the records.
  void End();

private:
  std::string product_;
  std::string folder_;
  UniqueHandle file_;
  unsigned backupCount_ = 0;
};

// Flushes a copy just made to the disk, so that the journal line naming it
// never reaches the disk before the copy does. False when it cannot.
bool FlushFileToDisk(const std::string& path);

// What the start of setup.exe or uninstall.exe found of a run of the
// product that was cut off, and what became of it.
struct InterruptedRun {
  bool found = false;          // a journal with at least one change
  JournalRun run = JournalRun::Install;
  std::size_t changes = 0;     // the changes journaled
  std::vector<std::string> notTakenBack;  // one line each
};

// Takes back the cut-off installation run of the product, newest change
// first, the way a Cancel would, and removes its journal, copies and
// records. Nothing found: found is false. The journal of a removal is left
// for the uninstaller.
InterruptedRun TakeBackInterruptedRun(const std::string& product);
