#include "engine/undo_journal.h"

#include <utility>

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

std::string UndoIdentity(const UndoAction& action) {
  const std::string hive = std::to_string(static_cast<int>(action.hive));
  switch (action.kind) {
    case UndoKind::DeleteFile:
    case UndoKind::RestoreFile: return "file:" + Lower(action.path);
    case UndoKind::MoveBack: return "moved:" + Lower(action.backup);
    case UndoKind::RemoveFolder: return "folder:" + Lower(action.path);
    case UndoKind::DeleteKey: return "key:" + hive + ':' + Lower(action.path);
    case UndoKind::DeleteValue:
    case UndoKind::RestoreValue:
      // The registry compares key and value names without case; the line
      // break keeps a key's default value (empty name) apart from the
      // values of a key whose name runs on.
      return "value:" + hive + ':' + Lower(action.path) + '\n' + Lower(action.name);
    case UndoKind::Unregister: return "registered:" + Lower(action.path);
    case UndoKind::RemoveFont: return "font:" + Lower(action.path);
  }
  return std::string();
}

bool UndoJournal::Knows(const UndoAction& action) const { return known_.count(UndoIdentity(action)) != 0; }

bool UndoJournal::Add(UndoAction action) {
  if (!known_.insert(UndoIdentity(action)).second) return false;
  actions_.push_back(std::move(action));
  return true;
}

std::vector<UndoAction> UndoJournal::PlayBack(const std::function<bool(const UndoAction&)>& undo) {
  std::vector<UndoAction> failed;
  std::vector<UndoAction> actions = std::move(actions_);
  Forget();
  for (auto action = actions.rbegin(); action != actions.rend(); ++action) {
    bool done = false;
    try {
      done = undo(*action);
    } catch (...) {
      // One action that cannot be taken back must not keep the others.
    }
    if (!done) failed.push_back(*action);
  }
  return failed;
}

void UndoJournal::Forget() {
  actions_.clear();
  known_.clear();
}
