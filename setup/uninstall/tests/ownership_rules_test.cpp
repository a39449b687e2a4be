// Which paths the uninstaller may touch, whatever setup.log lists.
#include "uninstall/ownership_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An application folder, three link folders and three system folders; the one made chain runs from
// AppData down to Quick Launch, so the cases expect the folders between them to be removable while
// AppData itself is refused.
OwnPlaces Places() {
  OwnPlaces places;
  places.appFolder = "C:\\Tools\\Pixora";
  places.linkFolders = {"C:\\users\\ann\\Start Menu\\Programs", "C:\\users\\Public\\Desktop"};
  places.systemFolders = {"C:\\windows\\system32", "C:\\windows\\Fonts", "C:\\Program Files\\Common Files"};
  // Added last so that linkFolders.back() names it in madeChains.
  places.linkFolders.push_back("C:\\users\\ann\\AppData\\Microsoft\\Internet Explorer\\Quick Launch");
  places.madeChains = {{"C:\\users\\ann\\AppData", places.linkFolders.back()}};
  return places;
}

struct PathCase {
  const char* path;
  PathRole role;
  // Compared with the exact reason NotOwnReason returns.
  const char* reason;  // empty: the uninstaller may touch it
};

TEST(OwnershipRules, PathsTheUninstallerMayTouch) {
  // Comparison ignores case and a trailing backslash. The application folder's own path is
  // accepted as a folder but refused as a file, and "C:\\Tools" is accepted as a folder while a
  // file beside the application folder is refused, so a parent folder may go but not its other
  // files.
  const PathCase cases[] = {
      {"C:\\Tools\\Pixora\\pixora.exe", PathRole::File, ""},
      {"c:\\tools\\PIXORA\\Docs\\help.htm", PathRole::File, ""},
      {"C:\\Tools\\Pixora\\Docs", PathRole::Folder, ""},
      {"C:\\Tools\\Pixora", PathRole::Folder, ""},
      {"C:\\Tools\\Pixora\\", PathRole::Folder, ""},
      {"C:\\Tools", PathRole::Folder, ""},  // made by setup on the way to the application folder
      {"C:\\users\\ann\\Start Menu\\Programs\\Pixora\\Pixora.lnk", PathRole::File, ""},
      {"C:\\users\\ann\\Start Menu\\Programs\\Pixora", PathRole::Folder, ""},
      {"C:\\users\\Public\\Desktop\\Pixora.lnk", PathRole::File, ""},
      {"C:\\windows\\system32\\SaveJPG.dll", PathRole::File, ""},
      {"C:\\windows\\Fonts\\pixora.ttf", PathRole::File, ""},
      {"C:\\Program Files\\Common Files\\Pixora\\shared.dll", PathRole::File, ""},
      {"C:\\Program Files\\Common Files\\Pixora", PathRole::Folder, ""},
      // Quick Launch and the folders setup made on the way to it.
      {"C:\\users\\ann\\AppData\\Microsoft\\Internet Explorer\\Quick Launch\\Pixora.lnk", PathRole::File, ""},
      {"C:\\users\\ann\\AppData\\Microsoft\\Internet Explorer\\Quick Launch", PathRole::Folder, ""},
      {"C:\\users\\ann\\AppData\\Microsoft", PathRole::Folder, ""},
      {"C:\\users\\ann\\AppData", PathRole::Folder,
       "outside the application folder and the folders setup installs into"},
      {"C:\\users\\ann\\AppData\\Microsoft\\Other", PathRole::Folder,
       "outside the application folder and the folders setup installs into"},
      // Outside every place.
      {"C:\\Tools\\victim.txt", PathRole::File, "outside the application folder and the folders setup installs into"},
      {"C:\\Tools\\PixoraX\\a.txt", PathRole::File,
       "outside the application folder and the folders setup installs into"},
      {"C:\\Tools\\Pixora", PathRole::File, "outside the application folder and the folders setup installs into"},
      {"C:\\windows\\win.ini", PathRole::File, "outside the application folder and the folders setup installs into"},
      {"D:\\Data", PathRole::Folder, "outside the application folder and the folders setup installs into"},
      // The places themselves and drive roots are never removed.
      {"C:\\", PathRole::Folder, "the root of a drive"},
      {"C:\\windows\\system32", PathRole::Folder, "a folder of the system"},
      {"C:\\users\\Public\\Desktop\\", PathRole::Folder, "a folder of the system"},
      // Forms that reach something else, or the same thing by another name.
      {"\\\\server\\share\\Tools\\Pixora\\a.txt", PathRole::File, "a network path"},
      {"\\\\?\\C:\\Tools\\Pixora\\a.txt", PathRole::File, "a device or long-path name"},
      {"\\\\.\\C:\\Tools\\Pixora\\a.txt", PathRole::File, "a device or long-path name"},
      {"\\\\.\\PhysicalDrive0", PathRole::File, "a device or long-path name"},
      {"C:\\Tools\\Pixora\\..\\victim.txt", PathRole::File, "a path with a \".\" or \"..\" step"},
      {"C:\\Tools\\Pixora\\.\\a.txt", PathRole::File, "a path with a \".\" or \"..\" step"},
      {"C:\\Tools\\Pixora\\..", PathRole::Folder, "a path with a \".\" or \"..\" step"},
      {"C:\\Tools\\Pixora\\a.txt:hidden", PathRole::File, "a stream name"},
      {"C:\\Tools\\Pixora\\a.txt::$DATA", PathRole::File, "a stream name"},
      {"C:\\Tools\\Pixora\\a.txt.", PathRole::File, "a name ending in a dot or space"},
      {"C:\\Tools\\Pixora\\sub \\a.txt", PathRole::File, "a name ending in a dot or space"},
      {"C:\\Tools\\Pixora\\\\a.txt", PathRole::File, "a path with an empty step"},
      {"C:\\Tools\\Pixora/../victim.txt", PathRole::File, "a path with a forward slash"},
      {"C:Tools\\Pixora\\a.txt", PathRole::File, "not a full path on a drive"},
      {"Pixora\\a.txt", PathRole::File, "not a full path on a drive"},
  };
  const OwnPlaces places = Places();
  // The failure message names the path and the role it was checked in.
  for (const PathCase& c : cases)
    EXPECT_EQ(NotOwnReason(c.path, c.role, places), c.reason)
        << c.path << (c.role == PathRole::Folder ? " (folder)" : " (file)");
}

TEST(OwnershipRules, StepsOnOtherPathsLeaveThePlanAndAreNamed) {
  // Two steps point outside every place: the Unregister of C:\Tools\victim.dll and the release of
  // a file on a network share.
  std::vector<RemovalStep> plan(6);
  plan[0].kind = StepKind::RunBeforeUninstall;
  plan[0].text = "C:\\Tools\\Pixora\\stop.exe";
  plan[1].kind = StepKind::Unregister;
  plan[1].path = "C:\\Tools\\victim.dll";
  plan[2].kind = StepKind::RemoveFile;
  plan[2].path = "C:\\Tools\\Pixora\\pixora.exe";
  plan[3].kind = StepKind::DeleteValue;
  plan[3].key = "Software\\Pixora";
  plan[4].kind = StepKind::ReleaseSharedFile;
  plan[4].path = "\\\\server\\share\\x.dll";
  plan[5].kind = StepKind::RemoveFolder;
  plan[5].path = "C:\\Tools\\Pixora";
  // Without a count predicate, only the ownership rules decide.
  const OwnPlan own = KeepOwnSteps(plan, Places());
  // Only the Unregister is dropped and the order of the rest is kept; steps without a path (run
  // before uninstall, registry value) stay.
  ASSERT_EQ(own.steps.size(), 5u);
  EXPECT_EQ(own.steps[0].kind, StepKind::RunBeforeUninstall);
  EXPECT_EQ(own.steps[1].path, "C:\\Tools\\Pixora\\pixora.exe");
  EXPECT_EQ(own.steps[2].kind, StepKind::DeleteValue);
  EXPECT_EQ(own.steps[3].kind, StepKind::ReleaseSharedFile);
  EXPECT_EQ(own.steps[4].kind, StepKind::RemoveFolder);
  // A shared file is only let go of, wherever it lies; so is a file of
  // any section that has a shared count.
  std::vector<RemovalStep> counted(1);
  counted[0].kind = StepKind::RemoveFile;
  counted[0].path = "D:\\Other\\counted.dll";
  // A predicate that reports a shared count keeps a RemoveFile outside every place; one that
  // always answers false refuses it.
  EXPECT_EQ(KeepOwnSteps(counted, Places(), [](const std::string& path) { return path == "D:\\Other\\counted.dll"; })
                .steps.size(),
            1u);
  EXPECT_EQ(KeepOwnSteps(counted, Places(), [](const std::string&) { return false; }).refused.size(), 1u);
  // Each refused step appears as its path, a colon and the reason.
  EXPECT_EQ(own.refused,
            (std::vector<std::string>{
                "C:\\Tools\\victim.dll: outside the application folder and the folders setup installs into"}));
}

// Strictly below, at a backslash, case-insensitive and with a trailing backslash on the folder
// ignored; the folder itself, a sibling sharing a prefix ("C:\\AB") and an empty folder all answer
// false.
TEST(OwnershipRules, InsideAFolderMeansBelowItAtANameBoundary) {
  EXPECT_TRUE(IsInsideFolder("C:\\A\\b", "C:\\A"));
  EXPECT_TRUE(IsInsideFolder("C:\\A\\b", "c:\\a\\"));
  EXPECT_FALSE(IsInsideFolder("C:\\A", "C:\\A"));
  EXPECT_FALSE(IsInsideFolder("C:\\AB\\c", "C:\\A"));
  EXPECT_FALSE(IsInsideFolder("C:\\A\\", "C:\\A"));
  EXPECT_FALSE(IsInsideFolder("C:\\A\\b", ""));
}

}  // namespace

namespace {

// Folders the log records count as places, but for those above a place
// and the system's own.
TEST(OwnershipRules, FoldersTheLogRecordsHoldTheirOwnFiles) {
  // AppFolders mixes a new folder on D:, a folder above the Quick Launch place, a system folder
  // and a network share; AppDir lists C:\Tools and a drive root.
  UninstallLogContents log;
  log.sections[static_cast<std::size_t>(uninstall_log_format::Section::AppFolders)] = {
      "D:\\Shared\\Pixora", "C:\\users\\ann\\AppData\\Microsoft", "C:\\windows\\system32", "\\\\server\\share"};
  log.sections[static_cast<std::size_t>(uninstall_log_format::Section::AppDir)] = {"C:\\Tools", "C:\\"};
  const OwnPlaces places = WithRecordedFolders(Places(), log);
  // Only the folder on D: survives; nothing from the AppDir section is added as a recorded folder.
  EXPECT_EQ(places.recordedFolders, std::vector<std::string>{"D:\\Shared\\Pixora"});
  EXPECT_EQ(NotOwnReason("D:\\Shared\\Pixora\\shared.dll", PathRole::File, places), "");
  // A recorded folder may be removed as a folder, and files inside it may go, but its path taken
  // as a file is refused.
  EXPECT_EQ(NotOwnReason("D:\\Shared\\Pixora", PathRole::Folder, places), "");
  EXPECT_EQ(NotOwnReason("D:\\Shared\\Pixora", PathRole::File, places),
            "outside the application folder and the folders setup installs into");
  // Its parent's other files stay out of reach.
  EXPECT_EQ(NotOwnReason("D:\\Shared\\other.dll", PathRole::File, places),
            "outside the application folder and the folders setup installs into");
  // Listing C:\Tools in AppDir does not make its other files touchable.
  EXPECT_EQ(NotOwnReason("C:\\Tools\\victim.txt", PathRole::File, places),
            "outside the application folder and the folders setup installs into");
  // The folder above Quick Launch was not taken as recorded, so its other files remain refused.
  EXPECT_EQ(NotOwnReason("C:\\users\\ann\\AppData\\Microsoft\\other.txt", PathRole::File, places),
            "outside the application folder and the folders setup installs into");
}

}  // namespace
