// The journal on the disk: what is written reads back the same, a journal
// cut off at any byte reads back exactly the actions whose lines are
// whole, a damaged line ends what is read, and the order of taking back is
// the in-memory journal's.
#include "engine/undo_journal_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

UndoAction Action(UndoKind kind, const std::string& path, const std::string& backup = std::string()) {
  UndoAction action;
  action.kind = kind;
  action.path = path;
  action.backup = backup;
  return action;
}

// Every kind, with bytes a line could trip on: spaces, line ends, zero
// bytes, bytes above 127, an empty value name and binary data.
std::vector<UndoAction> SampleActions() {
  std::vector<UndoAction> actions;
  actions.push_back(Action(UndoKind::RemoveFolder, "C:\\Program Files\\Pixora"));
  actions.push_back(Action(UndoKind::DeleteFile, "C:\\Program Files\\Pixora\\pixora.exe"));
  UndoAction restore = Action(UndoKind::RestoreFile, "C:\\Program Files\\Pixora\\\xd6\xd0\xce\xc4.txt",
                              "C:\\ProgramData\\journal\\1.bak");
  restore.throughReparsePoint = true;
  actions.push_back(restore);
  actions.push_back(Action(UndoKind::MoveBack, "C:\\Windows\\System32\\a.dll", "C:\\Windows\\System32\\a.dl~"));
  UndoAction key;
  key.kind = UndoKind::DeleteKey;
  key.hive = RegistryHive::CurrentUser;
  key.path = "Software\\Pixora\\Settings";
  actions.push_back(key);
  UndoAction value;
  value.kind = UndoKind::RestoreValue;
  value.hive = RegistryHive::ClassesRoot;
  value.path = ".pxm";
  value.name = "";
  value.type = 3;
  value.data = std::string("a\nb \r\0\xff", 7);
  actions.push_back(value);
  UndoAction fresh = value;
  fresh.kind = UndoKind::DeleteValue;
  fresh.hive = RegistryHive::LocalMachine;
  fresh.name = "Line\nBreak";
  fresh.type = 0;
  fresh.data.clear();
  actions.push_back(fresh);
  actions.push_back(Action(UndoKind::Unregister, "C:\\x\\a.ocx", "C:\\Windows\\System32\\regsvr32.exe"));
  actions.push_back(Action(UndoKind::RemoveFont, "C:\\Windows\\Fonts\\pixora.ttf"));
  return actions;
}

bool Same(const UndoAction& a, const UndoAction& b) {
  return a.kind == b.kind && a.path == b.path && a.backup == b.backup && a.hive == b.hive && a.name == b.name &&
         a.type == b.type && a.data == b.data && a.throughReparsePoint == b.throughReparsePoint;
}

std::string JournalText(const JournalStart& start, const std::vector<UndoAction>& actions) {
  std::string text = JournalHeader(start);
  for (const UndoAction& action : actions) text += JournalLine(action);
  return text;
}

TEST(UndoJournalFile, ReadsBackTheRunAndEveryActionAsWritten) {
  const std::vector<UndoAction> actions = SampleActions();
  for (const JournalRun run : {JournalRun::Install, JournalRun::Remove}) {
    const JournalStart start{run, "Pixora \xb0\xe6 2"};
    const auto contents = ReadJournal(JournalText(start, actions));
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->start.run, run);
    EXPECT_EQ(contents->start.product, start.product);
    EXPECT_FALSE(contents->cutOff);
    ASSERT_EQ(contents->actions.size(), actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) EXPECT_TRUE(Same(contents->actions[i], actions[i])) << i;
  }
}

// A power cut can end the file after any byte: what is read is the header
// and the whole lines before the cut, never a part of a line, and nothing
// at all before the header is whole.
TEST(UndoJournalFile, EveryTruncationReadsExactlyTheWholeLinesBeforeIt) {
  const std::vector<UndoAction> actions = SampleActions();
  const std::string header = JournalHeader({JournalRun::Install, "Pixora"});
  std::vector<std::size_t> lineEnds;  // the size of the text after each whole action line
  std::string text = header;
  for (const UndoAction& action : actions) {
    text += JournalLine(action);
    lineEnds.push_back(text.size());
  }
  for (std::size_t size = 0; size <= text.size(); ++size) {
    const auto contents = ReadJournal(std::string_view(text).substr(0, size));
    if (size < header.size()) {
      EXPECT_FALSE(contents.has_value()) << size;
      continue;
    }
    ASSERT_TRUE(contents.has_value()) << size;
    std::size_t whole = 0;
    while (whole < lineEnds.size() && lineEnds[whole] <= size) ++whole;
    ASSERT_EQ(contents->actions.size(), whole) << size;
    for (std::size_t i = 0; i < whole; ++i) EXPECT_TRUE(Same(contents->actions[i], actions[i])) << size;
    const bool atLineEnd = size == header.size() || (whole > 0 && lineEnds[whole - 1] == size);
    EXPECT_EQ(contents->cutOff, !atLineEnd) << size;
  }
}

// A changed byte anywhere in a line (a sector written half) ends the
// reading at that line: it and everything after it are not trusted.
TEST(UndoJournalFile, DamagedLineEndsTheReadingThere) {
  const std::vector<UndoAction> actions = SampleActions();
  const std::string header = JournalHeader({JournalRun::Install, "Pixora"});
  const std::string first = JournalLine(actions[0]);
  const std::string second = JournalLine(actions[1]);
  const std::string third = JournalLine(actions[2]);
  for (std::size_t at = 0; at + 1 < second.size(); ++at) {
    std::string damaged = second;
    damaged[at] = damaged[at] == 'x' ? 'y' : 'x';
    const auto contents = ReadJournal(header + first + damaged + third);
    ASSERT_TRUE(contents.has_value()) << at;
    ASSERT_EQ(contents->actions.size(), 1u) << at;
    EXPECT_TRUE(Same(contents->actions[0], actions[0]));
    EXPECT_TRUE(contents->cutOff);
  }
  std::string damagedHeader = header;
  damagedHeader[1] = 'Y';
  EXPECT_FALSE(ReadJournal(damagedHeader + first).has_value());
}

// Lines whose checksum holds but whose fields do not fit are refused too:
// another version's journal or a made-up one takes back nothing unknown.
TEST(UndoJournalFile, LinesOfAnUnknownShapeAreNotTaken) {
  const std::string header = JournalHeader({JournalRun::Install, "Pixora"});
  const auto sealed = [](const std::string& body) {
    // The checksum as the writer makes it, taken from a line of the same body.
    std::uint32_t hash = 2166136261u;
    for (const char c : body) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 16777619u;
    }
    char sum[9];
    std::snprintf(sum, sizeof sum, "%08x", hash);
    return body + ' ' + sum + '\n';
  };
  const std::vector<std::string> bodies = {
      "A 9 0 0 0 633a -",           // fields missing
      "A 99 0 0 0 633a - - -",      // no such action kind
      "A 0 7 0 0 633a - - -",       // no such hive
      "A 0 0 0 2 633a - - -",       // a flag that is neither 0 nor 1
      "A 0 0 0 0 63a - - -",        // odd hex
      "A 0 0 0 0 6G3a - - -",       // not hex
      "A 0 0 0 0 633A - - -",       // capital hex is not written
      "A 0 0 99999999999 0 633a - - -",  // a type beyond 32 bits
      "B 0 0 0 0 633a - - -",       // another tag
  };
  const std::string good = sealed("A 0 0 0 0 633a - - -");
  ASSERT_EQ(ReadJournal(header + good)->actions.size(), 1u);
  EXPECT_EQ(ReadJournal(header + good)->actions[0].path, "c:");
  for (const std::string& body : bodies) {
    const auto contents = ReadJournal(header + sealed(body) + good);
    ASSERT_TRUE(contents.has_value()) << body;
    EXPECT_TRUE(contents->actions.empty()) << body;
    EXPECT_TRUE(contents->cutOff) << body;
  }
  EXPECT_FALSE(ReadJournal(sealed("PXJ1 upgrade 50") + good).has_value());
  EXPECT_FALSE(ReadJournal(sealed("PXJ2 install 50") + good).has_value());
}

// The order of taking back is the in-memory journal's: newest first, and
// a thing journaled twice goes back to its first state.
TEST(UndoJournalFile, TakesBackNewestFirstAndEachThingToItsFirstState) {
  std::vector<UndoAction> actions = {
      Action(UndoKind::RemoveFolder, "C:\\App"),
      Action(UndoKind::RestoreFile, "C:\\App\\a.txt", "1.bak"),
      Action(UndoKind::DeleteFile, "C:\\App\\b.txt"),
      Action(UndoKind::RestoreFile, "c:\\app\\A.TXT", "2.bak"),
  };
  const auto contents = ReadJournal(JournalText({JournalRun::Install, "P"}, actions));
  ASSERT_TRUE(contents.has_value());
  const std::vector<UndoAction> ordered = ActionsToTakeBack(contents->actions);
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0].path, "C:\\App\\b.txt");
  EXPECT_EQ(ordered[1].backup, "1.bak");
  EXPECT_EQ(ordered[2].path, "C:\\App");
}

}  // namespace
