/*
 * Tests for two text rules used when a file must be replaced at the next restart.
 * FreeMovedAsideName finds an unused name to move a file aside to, and it asks an injected exists
 * predicate instead of the file system. InsertRenameLine takes the current text of a rename list
 * and returns it with a "target=source" line added to its [Rename] section.
 */
#include "engine/restart_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A three-digit suffix counts from 001, and the first free number wins even when a higher one is
// free: with only 002 taken, 001 is chosen.
TEST(FreeMovedAsideName, TakesTheFirstOfTheNumberedNamesThatDoesNotExist) {
  const struct {
    std::set<std::string> taken;
    const char* name;
  } cases[] = {
      {{}, "C:\\App\\a.dll001"},
      {{"C:\\App\\a.dll001"}, "C:\\App\\a.dll002"},
      {{"C:\\App\\a.dll001", "C:\\App\\a.dll002", "C:\\App\\a.dll003"}, "C:\\App\\a.dll004"},
      {{"C:\\App\\a.dll002"}, "C:\\App\\a.dll001"},
  };
  for (const auto& c : cases) {
    // Each case's set of taken paths plays the file system.
    const auto exists = [&c](const std::string& path) { return c.taken.count(path) != 0; };
    EXPECT_EQ(FreeMovedAsideName("C:\\App\\a.dll", exists), c.name) << c.name;
  }
}

// The suffixes 001 through 998 are asked about, exactly 998 calls. When all of them are taken
// there is no name, and 999 is never tried.
TEST(FreeMovedAsideName, CountsUpTo998WithThreeDigits) {
  std::string last;
  int asked = 0;
  const auto allButLast = [&](const std::string& path) {
    ++asked;
    last = path;
    return path != "f998";
  };
  EXPECT_EQ(FreeMovedAsideName("f", allButLast), "f998");
  EXPECT_EQ(asked, 998);

  asked = 0;
  const auto allTaken = [&](const std::string& path) {
    ++asked;
    last = path;
    return true;
  };
  EXPECT_FALSE(FreeMovedAsideName("f", allTaken).has_value());
  EXPECT_EQ(asked, 998);
  EXPECT_EQ(last, "f998") << "999 is never tried";
}

// With the three digits added, a 259-character name is tried, while a 260-character one is refused
// without calling the predicate at all.
TEST(FreeMovedAsideName, NamesThatDoNotFitAPathBufferAreNotTried) {
  bool asked = false;
  const auto nothingExists = [&asked](const std::string&) {
    asked = true;
    return false;
  };
  EXPECT_EQ(FreeMovedAsideName(std::string(256, 'a'), nothingExists), std::string(256, 'a') + "001");
  asked = false;
  EXPECT_FALSE(FreeMovedAsideName(std::string(257, 'a'), nothingExists).has_value());
  EXPECT_FALSE(asked);
}

// The new line goes directly under the first "[Rename]" header, above any older lines, and ends
// with CR LF. Later sections and a second header are left untouched.
TEST(RenameInsertion, AddsTheLineUnderAnExistingHeader) {
  const struct {
    const char* label;
    const char* before;
    const char* after;
  } cases[] = {
      {"only the header", "[Rename]\r\n", "[Rename]\r\nC:\\A\\t.dll=C:\\T\\tmp1.tmp\r\n"},
      {"above older lines", "[Rename]\r\nX=Y\r\n", "[Rename]\r\nC:\\A\\t.dll=C:\\T\\tmp1.tmp\r\nX=Y\r\n"},
      {"between other sections", "[boot]\r\na=1\r\n[Rename]\r\nNUL=C:\\old\r\n[other]\r\nb=2\r\n",
       "[boot]\r\na=1\r\n[Rename]\r\nC:\\A\\t.dll=C:\\T\\tmp1.tmp\r\nNUL=C:\\old\r\n[other]\r\nb=2\r\n"},
      {"first of two headers", "[Rename]\r\n[Rename]\r\n", "[Rename]\r\nC:\\A\\t.dll=C:\\T\\tmp1.tmp\r\n[Rename]\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InsertRenameLine(c.before, "C:\\A\\t.dll", "C:\\T\\tmp1.tmp"), c.after) << c.label;
}

// Without a header that starts a line, matches case-sensitively and is followed by CR LF, a new
// section is appended. An unended last line first gets CR LF.
TEST(RenameInsertion, AppendsANewSectionWhenThereIsNone) {
  const struct {
    const char* label;
    const char* before;
    const char* after;
  } cases[] = {
      {"missing file", "", "[Rename]\r\nT=S\r\n"},
      {"other sections", "[boot]\r\na=1\r\n", "[boot]\r\na=1\r\n[Rename]\r\nT=S\r\n"},
      // A last line without line end keeps its text and the header starts a
      // line of its own.
      {"last line unended", "[boot]\r\na=1", "[boot]\r\na=1\r\n[Rename]\r\nT=S\r\n"},
      // The header needs CR LF behind it ...
      {"header without line end", "[Rename]", "[Rename]\r\n[Rename]\r\nT=S\r\n"},
      {"header with LF only", "[Rename]\nX=Y\n", "[Rename]\nX=Y\n[Rename]\r\nT=S\r\n"},
      // ... is case-sensitive ...
      {"lower-case header", "[rename]\r\n", "[rename]\r\n[Rename]\r\nT=S\r\n"},
      // ... and counts only at the start of a line.
      {"header inside a line", "a=[Rename]\r\n", "a=[Rename]\r\n[Rename]\r\nT=S\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(InsertRenameLine(c.before, "T", "S"), c.after) << c.label;
}

// A header found inside a line is skipped, and the search goes on to the next occurrence.
TEST(RenameInsertion, AHeaderAtALineStartIsFoundAfterOneInsideALine) {
  EXPECT_EQ(InsertRenameLine("a=[Rename]\r\n[Rename]\r\n", "T", "S"), "a=[Rename]\r\n[Rename]\r\nT=S\r\n");
}

// Building the strings with sizeof minus one keeps the embedded zero byte, which a plain C-string
// constructor would cut off. The test thereby checks that every byte, including high bytes,
// survives the insertion.
TEST(RenameInsertion, KeepsEveryOtherByteAndTheTextsAsGiven) {
  static const char kBefore[] = "[Rename]\r\n\xC4\xE3=\0x\r\n";
  static const char kAfter[] = "[Rename]\r\nC:\\\xC4\xE3.dll=C:\\T\\a b.tmp\r\n\xC4\xE3=\0x\r\n";
  const std::string before(kBefore, sizeof kBefore - 1);
  const std::string after = InsertRenameLine(before, "C:\\\xC4\xE3.dll", "C:\\T\\a b.tmp");
  EXPECT_EQ(after, std::string(kAfter, sizeof kAfter - 1));
}

}  // namespace
