// The journal of a run's changes: what is kept, the order in which it is
// taken back, and that one action failing does not keep the others.
#include "engine/undo_journal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Builds a file-system action: only kind, path and backup are set, and the rest keep UndoAction's
// defaults.
UndoAction File(UndoKind kind, const std::string& path, const std::string& backup = std::string()) {
  UndoAction action;
  action.kind = kind;
  action.path = path;
  action.backup = backup;
  return action;
}

// Builds a registry action with the key in path and the value name in name, so an empty name
// stands for the key or its default value, told apart by kind.
UndoAction Value(UndoKind kind, RegistryHive hive, const std::string& key, const std::string& name,
                 const std::string& data = std::string()) {
  UndoAction action;
  action.kind = kind;
  action.hive = hive;
  action.path = key;
  action.name = name;
  action.data = data;
  return action;
}

// Renders each action as its path, plus ",name" when a name is set, the same form the play-back
// tests build by hand.
std::vector<std::string> Paths(const std::vector<UndoAction>& actions) {
  std::vector<std::string> paths;
  for (const UndoAction& action : actions)
    paths.push_back(action.path + (action.name.empty() ? "" : "," + action.name));
  return paths;
}

// PlayBack hands the actions to the callback newest first, returns those that did not succeed and
// leaves the journal empty.
TEST(UndoJournal, PlaysBackNewestFirstAndEndsEmpty) {
  UndoJournal journal;
  journal.Add(File(UndoKind::RemoveFolder, "C:\\App"));
  journal.Add(File(UndoKind::DeleteFile, "C:\\App\\a.txt"));
  journal.Add(Value(UndoKind::DeleteKey, RegistryHive::CurrentUser, "Software\\App", ""));
  journal.Add(Value(UndoKind::DeleteValue, RegistryHive::CurrentUser, "Software\\App", "Lang"));
  std::vector<std::string> order;
  const auto failed = journal.PlayBack([&](const UndoAction& action) {
    order.push_back(action.path + (action.name.empty() ? "" : "," + action.name));
    return true;
  });
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(order, (std::vector<std::string>{"Software\\App,Lang", "Software\\App", "C:\\App\\a.txt", "C:\\App"}));
  EXPECT_TRUE(journal.Empty());
  // A second play-back has nothing left to do.
  int calls = 0;
  // The comma expression counts the call, then returns true.
  journal.PlayBack([&](const UndoAction&) { return ++calls, true; });
  EXPECT_EQ(calls, 0);
}

// When the same thing is already journaled, Add returns false and keeps the entry it has. Paths
// and keys compare without regard to case, and a later delete of a file already due for restoring
// counts as the same thing.
TEST(UndoJournal, FirstChangeOfAThingWinsWhateverTheCaseOfItsName) {
  UndoJournal journal;
  EXPECT_TRUE(journal.Add(File(UndoKind::RestoreFile, "C:\\App\\Main.exe", "C:\\Backup\\1")));
  // Written again later in the run: the copy from before the first write
  // is the one that goes back.
  EXPECT_FALSE(journal.Add(File(UndoKind::RestoreFile, "c:\\app\\MAIN.EXE", "C:\\Backup\\2")));
  EXPECT_FALSE(journal.Add(File(UndoKind::DeleteFile, "C:\\APP\\main.exe")));
  EXPECT_TRUE(journal.Add(Value(UndoKind::RestoreValue, RegistryHive::ClassesRoot, ".txt", "", "txtfile")));
  EXPECT_FALSE(journal.Add(Value(UndoKind::DeleteValue, RegistryHive::ClassesRoot, ".TXT", "")));
  ASSERT_EQ(journal.Actions().size(), 2u);
  EXPECT_EQ(journal.Actions()[0].backup, "C:\\Backup\\1");
  EXPECT_EQ(journal.Actions()[1].data, "txtfile");
}

// Things that only look alike are different things.
TEST(UndoJournal, KeepsApartWhatOnlyLooksAlike) {
  // Add keeps both actions of each pair below, and Knows then finds each one. A newline inside a
  // key does not merge it with key plus name, and a differing hive or kind keeps two entries
  // apart.
  struct Case {
    const char* what;
    UndoAction first;
    UndoAction second;
  };
  const Case cases[] = {
      {"same key in two hives", Value(UndoKind::DeleteKey, RegistryHive::CurrentUser, "Software\\A", ""),
       Value(UndoKind::DeleteKey, RegistryHive::LocalMachine, "Software\\A", "")},
      {"default value and a key whose name runs on",
       Value(UndoKind::DeleteValue, RegistryHive::CurrentUser, "Software\\A\nB", ""),
       Value(UndoKind::DeleteValue, RegistryHive::CurrentUser, "Software\\A", "B")},
      {"a folder and a file of one name", File(UndoKind::RemoveFolder, "C:\\A"), File(UndoKind::DeleteFile, "C:\\A")},
      {"a key and a value of one name", Value(UndoKind::DeleteKey, RegistryHive::CurrentUser, "Software\\A", ""),
       Value(UndoKind::DeleteValue, RegistryHive::CurrentUser, "Software\\A", "")},
      {"a file and its registration", File(UndoKind::DeleteFile, "C:\\a.dll"), File(UndoKind::Unregister, "C:\\a.dll")},
      {"a file and its font", File(UndoKind::DeleteFile, "C:\\a.ttf"), File(UndoKind::RemoveFont, "C:\\a.ttf")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UndoJournal journal;
    EXPECT_TRUE(journal.Add(c.first));
    EXPECT_TRUE(journal.Add(c.second));
    EXPECT_TRUE(journal.Knows(c.first));
    EXPECT_TRUE(journal.Knows(c.second));
  }
}

// A callback that returns false or throws marks that action failed, and play-back goes on to the
// older ones. The failed list keeps the order in which actions were tried.
TEST(UndoJournal, AnActionThatFailsOrThrowsDoesNotKeepTheOthers) {
  UndoJournal journal;
  journal.Add(File(UndoKind::DeleteFile, "C:\\a"));
  journal.Add(File(UndoKind::DeleteFile, "C:\\b"));
  journal.Add(File(UndoKind::DeleteFile, "C:\\c"));
  std::vector<std::string> tried;
  const auto failed = journal.PlayBack([&](const UndoAction& action) -> bool {
    tried.push_back(action.path);
    if (action.path == "C:\\c") throw std::runtime_error("locked");
    return action.path != "C:\\b";
  });
  EXPECT_EQ(tried, (std::vector<std::string>{"C:\\c", "C:\\b", "C:\\a"}));
  EXPECT_EQ(Paths(failed), (std::vector<std::string>{"C:\\c", "C:\\b"}));
}

// Forget drops every entry without playing any back, so Knows no longer finds the action and Add
// takes it again as new.
TEST(UndoJournal, ForgottenJournalTakesNothingBackAndStartsAfresh) {
  UndoJournal journal;
  journal.Add(File(UndoKind::DeleteFile, "C:\\a"));
  journal.Forget();
  EXPECT_TRUE(journal.Empty());
  EXPECT_FALSE(journal.Knows(File(UndoKind::DeleteFile, "C:\\a")));
  EXPECT_TRUE(journal.Add(File(UndoKind::DeleteFile, "C:\\a")));
}

}  // namespace
