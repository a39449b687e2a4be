#pragma once
// UndoJournal: what one installation run changed, kept as the actions that
// take each change back. The worker's handlers add an action just before
// they change something; a run that fails or is cancelled plays the actions
// back newest first, so that files go before their folders, values before
// their keys and a restored file before the folder it was taken from goes.
// A successful run forgets the journal.
//
// Only the first change of a thing is kept: a file written twice in a run
// goes back to what it was before the first write. Files and folders are
// compared without regard to ASCII case, as the file system does.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/registry_rules.h"

enum class UndoKind {
  DeleteFile,    // path: a file the run made
  RestoreFile,   // path, backup: a file the run replaced, put back from its copy
  MoveBack,      // path, backup: the run moved `path` aside to `backup`; the file there goes back
  RemoveFolder,  // path: a folder the run made
  DeleteKey,     // hive, path: a key the run made, with everything below it
  DeleteValue,   // hive, path, name: a value the run made
  RestoreValue,  // hive, path, name, type, data: a value the run changed
  Unregister,    // path: a file the run self-registered, backup: the registering program
  RemoveFont,    // path: a font file the run added to the system's font table
};

struct UndoAction {
  UndoKind kind = UndoKind::DeleteFile;
  std::string path;
  std::string backup;
  RegistryHive hive = RegistryHive::LocalMachine;
  std::string name;
  std::uint32_t type = 0;
  std::string data;
  // For a file or folder action: whether its path led through a junction or
  // other reparse point when the action was journaled. One that does only
  // at the taking back was put there meanwhile (while a question was open)
  // and is not followed.
  bool throughReparsePoint = false;
};

class UndoJournal {
public:
  // Adds the action unless the same thing was taken in hand before in this
  // run; true when it was added.
  bool Add(UndoAction action);
  // Whether a change of this thing is already recorded.
  bool Knows(const UndoAction& action) const;

  const std::vector<UndoAction>& Actions() const { return actions_; }
  bool Empty() const { return actions_.empty(); }

  // Hands every action to `undo`, newest first, whatever earlier ones
  // answered; afterwards the journal is empty. Returns the actions `undo`
  // answered false to, in the order they were tried.
  std::vector<UndoAction> PlayBack(const std::function<bool(const UndoAction&)>& undo);
  // A successful run keeps its changes.
  void Forget();

private:
  std::vector<UndoAction> actions_;
  std::set<std::string> known_;
};

// The identity under which a thing is known: files and folders by their
// path in lower case, keys by hive and key, values also by name.
std::string UndoIdentity(const UndoAction& action);
