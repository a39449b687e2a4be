#pragma once
// The undo journal as it lies on the disk while a run changes the machine,
// so that a run cut off by a power cut, a killed process or a crash can be
// taken back by the next start. One header line names the run; then one
// line per journaled action, appended and flushed before the change it
// undoes. Each line carries its own checksum: a power cut can end the file
// anywhere, and a line that is incomplete or damaged ends what is read (the
// change it announced was never begun, as its line comes first).
//
//   PXJ1 <kind> <product, hex> <checksum>
//   A <action kind> <hive> <type> <through a reparse point: 0 or 1> <path> <backup> <name> <data> <checksum>
//
// Texts are hex-coded ("-" for an empty one), so that no byte of a path or
// of a value's data can break a line; numbers are decimal; the checksum is
// the FNV-1a hash of the line up to the space before it, eight hex digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/undo_journal.h"

// Which program's run the journal records.
enum class JournalRun {
  Install,  // setup.exe: an interrupted run is taken back
  Remove,   // uninstall.exe: an interrupted run is finished
};

struct JournalStart {
  JournalRun run = JournalRun::Install;
  std::string product;
};

struct JournalContents {
  JournalStart start;
  // Every complete, intact action, in the order journaled.
  std::vector<UndoAction> actions;
  // Whether bytes after the last intact line were left out (a line cut off
  // or damaged).
  bool cutOff = false;
};

// The header line and an action line, each ending in '\n'.
std::string JournalHeader(const JournalStart& start);
std::string JournalLine(const UndoAction& action);

// What the bytes of a journal file hold; nothing when not even its header
// is complete and intact (a journal cut off before its first action has
// nothing to take back either).
std::optional<JournalContents> ReadJournal(std::string_view bytes);

// The actions of a journal in the order they are to be taken back: newest
// first, each thing once (its first journaled state is the one to return
// to), as UndoJournal plays them.
std::vector<UndoAction> ActionsToTakeBack(const std::vector<UndoAction>& actions);
