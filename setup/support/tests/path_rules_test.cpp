#include "support/path_rules.h"

#include <gtest/gtest.h>

namespace {

using Steps = std::vector<std::string>;

TEST(PathRules, PathBufferHolds259Characters) {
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
  for (const auto& c : cases) EXPECT_EQ(JoinFolderAndName(c.folder, c.name), c.path) << c.folder;
}

TEST(PathRules, OnlyOneTrailingBackslashIsRemoved) {
  EXPECT_EQ(WithoutTrailingBackslash("C:\\A\\"), "C:\\A");
  EXPECT_EQ(WithoutTrailingBackslash("C:\\A\\\\"), "C:\\A\\");
  EXPECT_EQ(WithoutTrailingBackslash("C:\\A"), "C:\\A");
  EXPECT_EQ(WithoutTrailingBackslash(""), "");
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
  for (const auto& c : cases) {
    const auto steps = FolderChainSteps(c.path);
    ASSERT_TRUE(steps.has_value()) << c.path;
    EXPECT_EQ(*steps, c.steps) << c.path;
  }
}

TEST(PathRules, FolderChainNeedsADriveOrAServerAndShare) {
  for (const char* path : {"NoBackslash", "", "\\\\srv", "\\\\srv\\share"})
    EXPECT_FALSE(FolderChainSteps(path).has_value()) << path;
}

}  // namespace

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
