/*
 * Checks the path helpers as pure string rules, without touching the disk. These cover the path
 * buffer limit, joining a folder and a name, dropping one trailing backslash, listing the folders
 * a chain creates, and splitting at the last backslash. Backslash checks take a LeadBytes set from
 * LeadBytes::OfCodePage, so that a 0x5C byte after a lead byte in a double-byte code page is read
 * as the second half of one character, not as a separator.
 */
#include "support/path_rules.h"

#include <gtest/gtest.h>

namespace {

using Steps = std::vector<std::string>;

TEST(PathRules, PathBufferHolds259Characters) {
  // 259 characters fit and 260 do not, which leaves room for the terminating null in a MAX_PATH
  // buffer of 260.
  EXPECT_TRUE(FitsPathBuffer(std::string(259, 'a')));
  EXPECT_FALSE(FitsPathBuffer(std::string(260, 'a')));
  EXPECT_TRUE(FitsPathBuffer(""));
}

TEST(PathRules, JoinFolderAndNameAddsOneBackslashWhereNeeded) {
  const struct {
    const char* folder;
    const char* name;
    const char* path;
  } cases[] = {
      {"C:\\Dir", "a.txt", "C:\\Dir\\a.txt"},
      {"C:\\Dir\\", "a.txt", "C:\\Dir\\a.txt"},
      {"", "a.txt", "a.txt"},
      {"C:\\Dir", "", "C:\\Dir\\"},
      {"\\\\srv\\share", "Setup.ini", "\\\\srv\\share\\Setup.ini"},
  };
  // A backslash is added only when the folder is non-empty and does not already end in one. So an
  // empty folder gives the bare name, and an empty name leaves the folder with a trailing
  // backslash.
  for (const auto& c : cases) EXPECT_EQ(JoinFolderAndName(c.folder, c.name), c.path) << c.folder;
}

TEST(PathRules, OnlyOneTrailingBackslashIsRemoved) {
  const LeadBytes none;
  EXPECT_EQ(WithoutTrailingBackslash("C:\\A\\", none), "C:\\A");
  // Of two trailing backslashes only the last one goes; an empty path stays empty.
  EXPECT_EQ(WithoutTrailingBackslash("C:\\A\\\\", none), "C:\\A\\");
  EXPECT_EQ(WithoutTrailingBackslash("C:\\A", none), "C:\\A");
  EXPECT_EQ(WithoutTrailingBackslash("", none), "");
}

// 能 is 0x94 0x5C in code page 932, 乗 0x81 0x5C in 936: the 0x5C is the
// character's second byte, no backslash.
TEST(PathRules, SecondByteOfADoubleByteCharacterIsNoTrailingBackslash) {
  const struct {
    unsigned codePage;
    const char* path;
    const char* without;
  } cases[] = {
      {932, "C:\\\x94\x5C", "C:\\\x94\x5C"},
      {932, "C:\\\x94\x5C\\", "C:\\\x94\x5C"},
      {932, "C:\\\x94\x5C\x94\x5C", "C:\\\x94\x5C\x94\x5C"},
      {936, "C:\\\x81\x5C", "C:\\\x81\x5C"},
      {936, "C:\\A\x81\x5C\\", "C:\\A\x81\x5C"},
      {936, "C:\\\xD0\xB4\xD5\xE6\\", "C:\\\xD0\xB4\xD5\xE6"},
      {1252, "C:\\\x94\x5C", "C:\\\x94"},
  };
  // In 1252 the 0x94 is no lead byte, so the 0x5C after it is a real backslash and is removed. In
  // 932 and 936 the same kind of pair is one character and stays.
  for (const auto& c : cases)
    EXPECT_EQ(WithoutTrailingBackslash(c.path, LeadBytes::OfCodePage(c.codePage)), c.without) << c.codePage << " " << c.path;
}

TEST(PathRules, FolderChainCreatesEachFolderBelowTheRootInOrder) {
  const struct {
    const char* path;
    Steps steps;
  } cases[] = {
      {"C:\\A\\B\\C", {"C:\\A", "C:\\A\\B", "C:\\A\\B\\C"}},
      {"C:\\A", {"C:\\A"}},
      {"\\\\srv\\share\\A\\B", {"\\\\srv\\share\\A", "\\\\srv\\share\\A\\B"}},
      {"\\\\srv\\share\\A", {"\\\\srv\\share\\A"}},
      {"\\Top\\Sub", {"\\Top", "\\Top\\Sub"}},
      // A relative path is taken as if its first part were the drive.
      {"rel\\A\\B", {"rel\\A", "rel\\A\\B"}},
  };
  // Steps start at the first folder below the root. For a UNC path the root is the server and
  // share, so "\\srv\share\A\B" gives only the A and A\B steps.
  for (const auto& c : cases) {
    const auto steps = FolderChainSteps(c.path, LeadBytes());
    ASSERT_TRUE(steps.has_value()) << c.path;
    EXPECT_EQ(*steps, c.steps) << c.path;
  }
}

TEST(PathRules, FolderChainNeedsADriveOrAServerAndShare) {
  // A path with no backslash, an empty path, or a server without a share has no root to build
  // from. A bare server and share has no folder below its root. Each of these gives no value.
  for (const char* path : {"NoBackslash", "", "\\\\srv", "\\\\srv\\share"})
    EXPECT_FALSE(FolderChainSteps(path, LeadBytes()).has_value()) << path;
}

// Folders are made only at backslash characters: the second byte 0x5C of
// 表 (0x95 0x5C) or ソ (0x83 0x5C) in code page 932 makes no folder of
// half a character.
TEST(PathRules, FolderChainStepsAtBackslashCharactersOnly) {
  const struct {
    unsigned codePage;
    const char* path;
    Steps steps;
  } cases[] = {
      {932, "C:\\\x95\x5C\x8E\xA6\\\x83\x5C", {"C:\\\x95\x5C\x8E\xA6", "C:\\\x95\x5C\x8E\xA6\\\x83\x5C"}},
      {932, "\\\\s\x83\x5C\\sh\\A", {"\\\\s\x83\x5C\\sh\\A"}},
      {936, "C:\\\x81\x5C" "A\\B", {"C:\\\x81\x5C" "A", "C:\\\x81\x5C" "A\\B"}},
      {1252, "C:\\\x95\x5C\x8E\xA6", {"C:\\\x95", "C:\\\x95\\\x8E\xA6"}},
  };
  // In 1252 every 0x5C byte is a separator, so the same bytes split into extra folders there.
  for (const auto& c : cases) {
    const auto steps = FolderChainSteps(c.path, LeadBytes::OfCodePage(c.codePage));
    ASSERT_TRUE(steps.has_value()) << c.path;
    EXPECT_EQ(*steps, c.steps) << c.codePage << " " << c.path;
  }
}

}  // namespace

// "C:\" gives folder "C:" and an empty name. "\app.exe" gives an empty folder, so the root
// backslash itself is dropped rather than kept as the folder.
TEST(SplitAtLastBackslash, GivesFolderAndName) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"C:\\App\\bin\\app.exe", "C:\\App\\bin", "app.exe"},
      {"app.exe", "", "app.exe"},
      {"C:\\", "C:", ""},
      {"\\app.exe", "", "app.exe"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const FolderAndName split = SplitAtLastBackslash(c.path);
    EXPECT_EQ(split.folder, c.folder) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
  }
}
