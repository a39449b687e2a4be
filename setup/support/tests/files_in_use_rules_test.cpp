/*
 * Drives SettleFilesInUse with scripted looks and answers instead of a real file check and dialog,
 * and checks the text InUseFileList builds. The settle loop alternates a look at the held files
 * with a question about them. An empty look ends it, Retry looks again, Ignore ends with the last
 * list kept as ignored, and Cancel ends at once. Scripted records each list asked about and counts
 * the looks, so a test can tell how often the check ran.
 */
#include "support/files_in_use_rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::string>;

// What the check finds on each look, and the answers the user gives in
// turn; the record of the questions asked.
struct Scripted {
  Scripted(std::deque<Files> looksInTurn, std::deque<InUseChoice> answersInTurn)
      : looks(std::move(looksInTurn)), answers(std::move(answersInTurn)) {}

  std::deque<Files> looks;
  std::deque<InUseChoice> answers;
  std::vector<Files> asked;
  int lookCount = 0;

  // A look past the end of the script finds nothing, so a Retry after the last scripted look ends
  // the loop. Answers are popped without an emptiness check, so a script must supply one answer
  // for each question asked.
  InUseSettlement Run() {
    return SettleFilesInUse(
        [this] {
          ++lookCount;
          Files found = looks.empty() ? Files{} : looks.front();
          if (!looks.empty()) looks.pop_front();
          return found;
        },
        [this](const Files& held) {
          asked.push_back(held);
          const InUseChoice answer = answers.front();
          answers.pop_front();
          return answer;
        });
  }
};

TEST(FilesInUse, NothingHeldAsksNothing) {
  Scripted run{{Files{}}, {}};
  const InUseSettlement settlement = run.Run();
  EXPECT_FALSE(settlement.cancelled);
  EXPECT_TRUE(settlement.ignored.empty());
  EXPECT_TRUE(run.asked.empty());
  // An empty first look settles without asking anything.
  EXPECT_EQ(run.lookCount, 1);
}

TEST(FilesInUse, RetryLooksAgainUntilNothingIsHeld) {
  Scripted run{{Files{"C:\\P\\a.exe", "C:\\P\\b.dll"}, Files{"C:\\P\\b.dll"}, Files{}},
               {InUseChoice::Retry, InUseChoice::Retry}};
  const InUseSettlement settlement = run.Run();
  EXPECT_FALSE(settlement.cancelled);
  EXPECT_TRUE(settlement.ignored.empty());
  ASSERT_EQ(run.asked.size(), 2u);
  // Each question names what is held at that moment, not the first list.
  EXPECT_EQ(run.asked[0], (Files{"C:\\P\\a.exe", "C:\\P\\b.dll"}));
  EXPECT_EQ(run.asked[1], (Files{"C:\\P\\b.dll"}));
  // Three looks are made: two that find held files, then the empty one that ends the loop.
  EXPECT_EQ(run.lookCount, 3);
}

TEST(FilesInUse, IgnoreGoesOnWithTheFilesStillHeld) {
  Scripted run{{Files{"C:\\P\\a.exe", "C:\\P\\b.dll"}, Files{"C:\\P\\b.dll"}},
               {InUseChoice::Retry, InUseChoice::Ignore}};
  const InUseSettlement settlement = run.Run();
  EXPECT_FALSE(settlement.cancelled);
  EXPECT_EQ(settlement.ignored, (Files{"C:\\P\\b.dll"}));
  // Ignore after the second look stops looking, and the files from that look become the ignored
  // list.
  EXPECT_EQ(run.lookCount, 2);
}

TEST(FilesInUse, CancelEndsWithoutLookingAgain) {
  Scripted run{{Files{"C:\\P\\a.exe"}, Files{}}, {InUseChoice::Cancel}};
  const InUseSettlement settlement = run.Run();
  EXPECT_TRUE(settlement.cancelled);
  EXPECT_TRUE(settlement.ignored.empty());
  // Cancel stops after one look; the scripted empty second look is never taken.
  EXPECT_EQ(run.lookCount, 1);
}

// Builds count paths named f1.dat upwards, so each expected list has predictable names.
Files Numbered(std::size_t count) {
  Files files;
  for (std::size_t i = 1; i <= count; ++i) files.push_back("C:\\P\\f" + std::to_string(i) + ".dat");
  return files;
}

TEST(FilesInUse, TheListNamesAHandfulAndCountsTheRest) {
  struct Case {
    std::size_t files;
    std::string list;
  };
  const std::string five =
      "    C:\\P\\f1.dat\r\n    C:\\P\\f2.dat\r\n    C:\\P\\f3.dat\r\n    C:\\P\\f4.dat\r\n    C:\\P\\f5.dat";
  const Case cases[] = {
      {0, ""},
      {1, "    C:\\P\\f1.dat"},
      {5, five},
      // "and 1 more" would take the line the last file needs: it is named.
      {6, five + "\r\n    C:\\P\\f6.dat"},
      {7, five + "\r\n    and 2 more"},
      {40, five + "\r\n    and 35 more"},
  };
  // Up to six files are all named, each on an indented line, joined by CRLF. Past six, five are
  // named and a last line gives the rest as a count; for example, 40 files give five names and
  // "and 35 more".
  for (const Case& c : cases) EXPECT_EQ(InUseFileList(Numbered(c.files), "and %1 more"), c.list) << c.files;
}

TEST(FilesInUse, TheCountGoesWhereTheTranslationPutsIt) {
  // The count replaces %1 where the pattern puts it, and the text around it is kept as given.
  EXPECT_EQ(InUseFileList(Numbered(9), "另外 %1 个文件"),
            "    C:\\P\\f1.dat\r\n    C:\\P\\f2.dat\r\n    C:\\P\\f3.dat\r\n"
            "    C:\\P\\f4.dat\r\n    C:\\P\\f5.dat\r\n    另外 4 个文件");
}

}  // namespace
