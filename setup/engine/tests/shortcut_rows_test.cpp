/*
 * Checks the shortcut helpers on literal rows and paths, with no file system behind them.
 * ParseShortcutRow splits a comma-separated row into fields and a kind, and the kind picks the
 * extension that ShortcutFilePath adds to the link path. Two skip rules drop rows that name
 * "%Desktop%" or "%QuickLaunchBar%" while that place is turned off. PlanShortcutFolder turns a
 * folder into the folders to create, one level at a time.
 */
#include "engine/shortcut_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fields are taken in the order kind, link path, target, arguments, icon file, icon index, show
// command and working folder. A ninth field is dropped, and ParseShortcutRow leaves "&comma;" in
// the arguments as written.
TEST(ShortcutRow, ReadsAllEightFieldsWithoutReplacingEscapes) {
  const ShortcutRow row =
      ParseShortcutRow("s,C:\\App\\App,C:\\App\\app.exe,-x &comma; y,C:\\App\\app.ico,2,3,C:\\Work,extra");
  EXPECT_EQ(row.Kind(), ShortcutKind::ProgramLink);
  EXPECT_EQ(row.linkPath, "C:\\App\\App");
  EXPECT_EQ(row.target, "C:\\App\\app.exe");
  EXPECT_EQ(row.arguments, "-x &comma; y");
  EXPECT_EQ(row.iconFile, "C:\\App\\app.ico");
  EXPECT_EQ(row.iconIndex, 2);
  EXPECT_EQ(row.showCommand, 3);
  EXPECT_EQ(row.workingFolder, "C:\\Work");
}

// With only kind, link and target given, the texts stay empty, the icon index is 0 and the show
// command is absent, so a missing show field differs from an explicit 0.
TEST(ShortcutRow, MissingOptionalFieldsLeaveTheLinkAtItsDefaults) {
  const ShortcutRow row = ParseShortcutRow("s,%AppDir%\\App,%AppDir%\\app.exe");
  EXPECT_EQ(row.arguments, "");
  EXPECT_EQ(row.iconFile, "");
  EXPECT_EQ(row.iconIndex, 0);
  EXPECT_FALSE(row.showCommand.has_value());
  EXPECT_EQ(row.workingFolder, "");
  // A show field that is there but holds no number still sets 0 (hidden).
  EXPECT_EQ(ParseShortcutRow("s,l,t,,,,x").showCommand, 0);
  EXPECT_EQ(ParseShortcutRow("s,l,t,,i.ico,bad").iconIndex, 0);
}

// Only the first character counts, and case matters. "s" gives a program link, "i" or "w" an
// internet shortcut, and anything else is Unknown: an upper-case letter, an empty field or a
// leading blank.
TEST(ShortcutRow, TheKindFollowsTheFirstLowerCaseLetter) {
  const struct {
    const char* type;
    ShortcutKind kind;
    const char* file;
  } cases[] = {
      {"s", ShortcutKind::ProgramLink, "C:\\L.lnk"},
      {"shortcut", ShortcutKind::ProgramLink, "C:\\L.lnk"},
      {"i", ShortcutKind::InternetShortcut, "C:\\L.url"},
      {"w", ShortcutKind::InternetShortcut, "C:\\L.url"},
      {"web", ShortcutKind::InternetShortcut, "C:\\L.url"},
      {"S", ShortcutKind::Unknown, ""},
      {"W", ShortcutKind::Unknown, ""},
      {"x", ShortcutKind::Unknown, ""},
      {"", ShortcutKind::Unknown, ""},
      {" s", ShortcutKind::Unknown, ""},
  };
  for (const auto& c : cases) {
    const ShortcutRow row = ParseShortcutRow(std::string(c.type) + ",C:\\L,t");
    EXPECT_EQ(row.Kind(), c.kind) << c.type;
    // The extension comes from the kind, so "C:\\L" becomes "C:\\L.lnk" or "C:\\L.url"; Unknown
    // gives an empty path.
    EXPECT_EQ(ShortcutFilePath(row.Kind(), row.linkPath), c.file) << c.type;
  }
}

// The search starts at the third character, past a one-letter kind and its comma, and covers every
// later field, so "%Desktop%" in the target skips the row too. Each token counts only while its
// flag is false, and a row of two characters or fewer is never skipped.
TEST(ShortcutSkipRules, LookAtTheRowFromItsThirdCharacter) {
  const struct {
    const char* row;
    bool desktop;
    bool quickLaunch;
    bool skipped;
  } cases[] = {
      {"s,%Desktop%\\App,t", false, true, true},
      {"s,%Desktop%\\App,t", true, true, false},
      {"s,%QuickLaunchBar%\\App,t", true, false, true},
      {"s,%QuickLaunchBar%\\App,t", true, true, false},
      {"s,%AppDir%\\App,%Desktop%\\x.exe", false, true, true},
      {"s,%AppDir%\\App,t", false, false, false},
      // The first two characters are passed over.
      {"%Desktop%", false, false, false},
      {"s%Desktop%", false, false, false},
      {"s,", false, false, false},
      {"", false, false, false},
      // The test is case-sensitive and on the unexpanded text.
      {"s,%desktop%\\App,t", false, false, false},
      {"s,C:\\Users\\Desktop\\App,t", false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsShortcutRowSkipped(c.row, c.desktop, c.quickLaunch), c.skipped)
        << c.row << " desktop=" << c.desktop << " quick=" << c.quickLaunch;
}

// A folder row is searched from its first character and only for "%Desktop%", so no other folder
// is skipped.
TEST(ShortcutSkipRules, ShortcutFoldersLookForDesktopAnywhere) {
  EXPECT_TRUE(IsShortcutFolderRowSkipped("%Desktop%\\Demo", false));
  EXPECT_FALSE(IsShortcutFolderRowSkipped("%Desktop%\\Demo", true));
  EXPECT_FALSE(IsShortcutFolderRowSkipped("%QuickLaunchBar%\\Demo", false));
  EXPECT_FALSE(IsShortcutFolderRowSkipped("%Programs%\\Demo", false));
}

TEST(ShortcutFolder, RootsAndEmptyFoldersNeedNothing) {
  for (const char* folder : {"", "C:", "C:\\", "c:x"}) {
    const ShortcutFolderPlan plan = PlanShortcutFolder(folder);
    EXPECT_TRUE(plan.nothingToMake) << folder;
    EXPECT_TRUE(plan.steps.empty()) << folder;
  }
}

// Each step is the path up to one more backslash, shallowest first, and the last step is the whole
// path as given, a trailing backslash kept: "q:\\A\\B\\" gives "q:\\A", then "q:\\A\\B\\". Only a
// path that begins with a drive letter, colon and backslash names a drive root.
TEST(ShortcutFolder, EveryLevelIsMadeInOrderAndTheDriveIsChecked) {
  const struct {
    const char* folder;
    const char* driveRoot;  // nullptr: none
    std::vector<std::string> steps;
  } cases[] = {
      {"C:\\A", "C:\\", {"C:\\A"}},
      {"C:\\A\\B\\C", "C:\\", {"C:\\A", "C:\\A\\B", "C:\\A\\B\\C"}},
      {"q:\\A\\B\\", "q:\\", {"q:\\A", "q:\\A\\B\\"}},
      {"\\\\srv\\share\\A", nullptr, {"\\", "\\\\srv", "\\\\srv\\share", "\\\\srv\\share\\A"}},
      {"Relative\\Sub", nullptr, {"Relative", "Relative\\Sub"}},
  };
  for (const auto& c : cases) {
    const ShortcutFolderPlan plan = PlanShortcutFolder(c.folder);
    EXPECT_FALSE(plan.nothingToMake) << c.folder;
    if (c.driveRoot)
      EXPECT_EQ(plan.driveRoot, std::string(c.driveRoot)) << c.folder;
    else
      EXPECT_FALSE(plan.driveRoot.has_value()) << c.folder;
    EXPECT_EQ(plan.steps, c.steps) << c.folder;
  }
}

}  // namespace
