// The small rules of the removal: roots, paths, counts, font entries and
// the unregistration command.
#include <gtest/gtest.h>

#include <optional>

#include "uninstall/removal_rules.h"

namespace {

// Only these four exact upper-case spellings are accepted. Lower case, the long form, a trailing
// blank and unknown roots all give an empty result.
TEST(RemovalRules, RootNamesAreTheFourTheInstallerWrites) {
  EXPECT_EQ(RegistryHiveFromName("HKCR"), RegistryHive::ClassesRoot);
  EXPECT_EQ(RegistryHiveFromName("HKCU"), RegistryHive::CurrentUser);
  EXPECT_EQ(RegistryHiveFromName("HKLM"), RegistryHive::LocalMachine);
  EXPECT_EQ(RegistryHiveFromName("HKU"), RegistryHive::Users);
  for (const char* bad : {"", "hklm", "HKEY_LOCAL_MACHINE", "HKLM ", "HKCC"})
    EXPECT_FALSE(RegistryHiveFromName(bad)) << bad;
}

// A full path has a letter, a colon and a backslash, or a server and a share after two
// backslashes. Rejected forms include drive-relative "C:a.txt", rooted "\\a.txt", a server without
// a share, an empty server name and a digit as the drive.
TEST(RemovalRules, FullPathsAreDriveOrNetworkPaths) {
  for (const char* full : {"C:\\", "c:\\a\\b.txt", "\\\\server\\share", "\\\\server\\share\\a.txt"})
    EXPECT_TRUE(IsFullPath(full)) << full;
  for (const char* relative :
       {"", "a.txt", "C:a.txt", "\\a.txt", "..\\a.txt", "\\\\server", "\\\\server\\", "\\\\\\share\\a", "1:\\a"})
    EXPECT_FALSE(IsFullPath(relative)) << relative;
}

// Paths compare case-insensitively and ignore a trailing backslash. "C:\\" and "C:" still differ,
// because the backslash is what makes the drive's root.
TEST(RemovalRules, PathsCompareAsWindowsComparesThem) {
  EXPECT_TRUE(SamePath("C:\\Program Files\\App", "c:\\PROGRAM FILES\\app"));
  EXPECT_TRUE(SamePath("C:\\App\\", "C:\\App"));
  EXPECT_FALSE(SamePath("C:\\App", "C:\\App2"));
  EXPECT_FALSE(SamePath("C:\\App\\a", "C:\\App\\b"));
  // The root keeps its backslash.
  EXPECT_FALSE(SamePath("C:\\", "C:"));
}

// Depth counts the names after the drive, with the root counted as one. "C:\\" and "C:\\A" are
// both 1, and "C:\\A\\B\\" is 2 because the trailing backslash adds nothing. With no backslash,
// the folder is empty and the whole text is the name.
TEST(RemovalRules, DepthFolderAndName) {
  EXPECT_EQ(PathDepth("C:\\"), 1u);
  EXPECT_EQ(PathDepth("C:\\A"), 1u);
  EXPECT_EQ(PathDepth("C:\\A\\B\\"), 2u);
  EXPECT_EQ(SplitAtLastBackslash("C:\\A\\b.txt").folder, "C:\\A");
  EXPECT_EQ(SplitAtLastBackslash("b.txt").folder, "");
  EXPECT_EQ(SplitAtLastBackslash("C:\\A\\b.txt").name, "b.txt");
  EXPECT_EQ(SplitAtLastBackslash("b.txt").name, "b.txt");
}

// A missing count, zero or a negative count all give 0. Otherwise the result is one less. For
// example, 2^32 gives 2^32 - 1, which is exactly 0xFFFFFFFF, the largest 32-bit count.
TEST(RemovalRules, SharedCountGoesDownByOneAndNeverBelowZero) {
  struct Case {
    std::optional<std::int64_t> before;
    std::uint32_t after;
  };
  for (const Case& c : {Case{std::nullopt, 0}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{0, 0}, Case{-5, 0},
                        Case{0x100000000ll, 0xFFFFFFFFu}})
    EXPECT_EQ(SharedCountAfterRelease(c.before), c.after) << (c.before ? *c.before : -999);
}

// The entry may be the bare file name or the full path, compared case-insensitively. The name must
// match exactly, so "demo_.ttf" and an empty entry fail.
TEST(RemovalRules, FontEntryMustNameTheFileTheInstallationPutThere) {
  EXPECT_TRUE(FontEntryNamesFile("demo.ttf", "C:\\Windows\\Fonts\\demo.ttf"));
  EXPECT_TRUE(FontEntryNamesFile("DEMO.TTF", "C:\\Windows\\Fonts\\demo.ttf"));
  EXPECT_TRUE(FontEntryNamesFile("C:\\Windows\\Fonts\\demo.ttf", "C:\\Windows\\Fonts\\demo.ttf"));
  EXPECT_FALSE(FontEntryNamesFile("demo_.ttf", "C:\\Windows\\Fonts\\demo.ttf"));
  EXPECT_FALSE(FontEntryNamesFile("", "C:\\Windows\\Fonts\\demo.ttf"));
}

// Both the program and the file are quoted, so blanks in the path stay one argument. A trailing
// backslash on the system folder is not doubled, as the Regsvr32Path check shows.
TEST(RemovalRules, UnregisteringUsesTheSystemsRegsvr32ByItsFullPath) {
  EXPECT_EQ(UnregisterCommandLine("C:\\Windows\\system32", "C:\\Program Files\\App\\a b.ocx"),
            "\"C:\\Windows\\system32\\regsvr32.exe\" /u /s \"C:\\Program Files\\App\\a b.ocx\"");
  EXPECT_EQ(Regsvr32Path("C:\\Windows\\system32\\"), "C:\\Windows\\system32\\regsvr32.exe");
  // Without the system folder there is nothing safe to start.
  EXPECT_EQ(Regsvr32Path(""), "");
  EXPECT_EQ(UnregisterCommandLine("", "C:\\a.ocx"), "");
}

// True when every entry of the folder is among the scheduled paths, compared case-insensitively.
// An empty folder passes, and a single unscheduled entry fails.
TEST(RemovalRules, AFolderCanFollowAtRestartOnlyWhenAllItHoldsGoesThen) {
  const std::vector<std::string> scheduled = {"C:\\App\\uninstall.exe", "C:\\App\\Sub"};
  EXPECT_TRUE(OnlyScheduledEntries({}, scheduled));
  EXPECT_TRUE(OnlyScheduledEntries({"C:\\APP\\UNINSTALL.EXE"}, scheduled));
  EXPECT_TRUE(OnlyScheduledEntries({"C:\\App\\uninstall.exe", "C:\\App\\Sub"}, scheduled));
  EXPECT_FALSE(OnlyScheduledEntries({"C:\\App\\uninstall.exe", "C:\\App\\notes.txt"}, scheduled));
  EXPECT_FALSE(OnlyScheduledEntries({"C:\\App\\notes.txt"}, {}));
}

// The name depends only on the path, case-insensitively. It never holds a backslash, stays within
// 64 characters even for an empty or 4000-character input, and still tells apart paths that differ
// in their last byte.
TEST(RemovalRules, OneInstallationGivesOneRunLockName) {
  const std::string name = RunLockName("C:\\Program Files\\Pixora\\setup.log");
  EXPECT_EQ(RunLockName("c:\\PROGRAM FILES\\pixora\\SETUP.LOG"), name);
  EXPECT_NE(RunLockName("C:\\Program Files\\Pixora2\\setup.log"), name);
  EXPECT_NE(RunLockName("D:\\Program Files\\Pixora\\setup.log"), name);
  // A backslash would make the name a namespace path the system refuses.
  for (const std::string& path : {name, RunLockName(""), RunLockName(std::string(4000, '\\'))}) {
    EXPECT_EQ(path.find('\\'), std::string::npos) << path;
    EXPECT_LE(path.size(), 64u) << path;
  }
  // Every byte of a long path counts, not only the first few.
  EXPECT_NE(RunLockName(std::string(300, 'a') + "b"), RunLockName(std::string(300, 'a') + "c"));
}

// The copy that removes the uninstaller after its end reads back exactly
// what the original wrote, whatever blanks the paths hold.
TEST(RemovalRules, AfterExitRequestGoesThroughTheCommandLine) {
  // Each path is quoted. The folder's trailing backslash is dropped in the expected line, since a
  // backslash just before a closing quote would be read as escaping that quote.
  const std::vector<std::string> paths = {"C:\\Program Files\\Pixora\\uninstall.exe", "C:\\Program Files\\Pixora\\",
                                          "\\\\server\\share\\App"};
  const std::string line = AfterExitCommandLine("C:\\Temp\\PixoraUninstall-1\\uninstall.exe", 1234, paths);
  EXPECT_EQ(line,
            "\"C:\\Temp\\PixoraUninstall-1\\uninstall.exe\" /remove-after-exit 1234 "
            "\"C:\\Program Files\\Pixora\\uninstall.exe\" \"C:\\Program Files\\Pixora\" \"\\\\server\\share\\App\"");

  // The arguments come without the program's own name. The handle is read as an unsigned 64-bit
  // number, so 2^64 - 1 is accepted.
  const std::optional<AfterExitRequest> request = ParseAfterExitArguments(
      {"/remove-after-exit", "1234", "C:\\Program Files\\Pixora\\uninstall.exe", "C:\\Program Files\\Pixora"});
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->processHandle, 1234u);
  EXPECT_EQ(request->paths,
            (std::vector<std::string>{"C:\\Program Files\\Pixora\\uninstall.exe", "C:\\Program Files\\Pixora"}));
  const std::optional<AfterExitRequest> large = ParseAfterExitArguments({"/remove-after-exit", "18446744073709551615"});
  ASSERT_TRUE(large.has_value());
  EXPECT_EQ(large->processHandle, 18446744073709551615ull);
}

// Refused: no switch, no handle, a switch in upper case, a handle that is empty, negative,
// followed by letters or past 2^64 - 1, a relative path, and a path holding a quote.
TEST(RemovalRules, AnythingElseOnTheCommandLineIsNoAfterExitRequest) {
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"/remove-after-exit"},
      {"/REMOVE-AFTER-EXIT", "12"},
      {"/remove-after-exit", ""},
      {"/remove-after-exit", "-5"},
      {"/remove-after-exit", "12x"},
      {"/remove-after-exit", "18446744073709551616"},
      {"/remove-after-exit", "12", "uninstall.exe"},
      {"/remove-after-exit", "12", "..\\uninstall.exe"},
      {"/remove-after-exit", "12", "C:\\App\\a\"b"},
      {"C:\\App\\uninstall.exe"},
  };
  for (const std::vector<std::string>& arguments : refused) {
    std::string shown;
    for (const std::string& argument : arguments) shown += "[" + argument + "]";
    EXPECT_FALSE(ParseAfterExitArguments(arguments).has_value()) << shown;
  }
}

// Only the last name of the path is compared with the copy's own name, case-insensitively. An
// extra ".bak" fails, and an empty name for the copy accepts nothing.
TEST(RemovalRules, TheCopyDeletesOnlyFilesOfItsOwnName) {
  const char copy[] = "C:\\Temp\\PixoraUninstall-1\\uninstall.exe";
  EXPECT_TRUE(IsUninstallerFile("C:\\Program Files\\Pixora\\uninstall.exe", copy));
  EXPECT_TRUE(IsUninstallerFile("D:\\Apps\\UNINSTALL.EXE", copy));
  EXPECT_FALSE(IsUninstallerFile("C:\\Program Files\\Pixora\\pixora.exe", copy));
  EXPECT_FALSE(IsUninstallerFile("C:\\Program Files\\Pixora\\uninstall.exe.bak", copy));
  EXPECT_FALSE(IsUninstallerFile("C:\\Windows\\system32\\kernel32.dll", copy));
  EXPECT_FALSE(IsUninstallerFile("C:\\App\\uninstall.exe", ""));
}

// Sixteen digits of the random number make the name; a folder of any other
// name, an older copy's predictable one included, is not the copy's own.
TEST(RemovalRules, PrivateFolderNamesCarryTheWholeRandomNumber) {
  // The number is written as sixteen lower-case hexadecimal digits with leading zeros. 1 and 2^32
  // therefore give different names rather than sharing the low 32 bits.
  EXPECT_EQ(PrivateFolderName(0x0123456789abcdefULL), "PixoraUninstall-0123456789abcdef");
  EXPECT_EQ(PrivateFolderName(0), "PixoraUninstall-0000000000000000");
  EXPECT_NE(PrivateFolderName(1), PrivateFolderName(0x100000000ULL));
  struct Case {
    const char* name;
    bool accepted;
  };
  // Accepted only when the prefix is followed by exactly sixteen lower-case hexadecimal digits.
  // Upper case, dashes, fifteen or seventeen digits, another prefix and the empty name are all
  // refused.
  for (const Case& c : {Case{"PixoraUninstall-0123456789abcdef", true}, Case{"PixoraUninstall-ffffffffffffffff", true},
                        Case{"PixoraUninstall-1a2b-3c4d", false}, Case{"PixoraUninstall-0123456789ABCDEF", false},
                        Case{"PixoraUninstall-0123456789abcdef0", false}, Case{"PixoraUninstall-0123456789abcde", false},
                        Case{"Other-0123456789abcdef", false}, Case{"", false}})
    EXPECT_EQ(IsPrivateFolderName(c.name), c.accepted) << c.name;
}

}  // namespace
