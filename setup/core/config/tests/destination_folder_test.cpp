/*
 * Tests how a typed destination folder is judged and trimmed. CheckDestinationFolder sorts a text
 * into one DestinationFault, given the length of the longest path that will lie below the folder
 * and the lead bytes of a code page. NormalisedDestination drops one trailing backslash, and each
 * fault has a text key and an English text. A loaded configuration measures that longest path from
 * its Setup.ini rows. Most tests run tables and print the failing case.
 */
#include "core/config/destination_folder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "core/config/setup_config_core.h"
#include "fake_environment.h"

namespace {

// One row of the table below: the typed text and the single fault it must yield.
struct FolderCase {
  std::string folder;
  DestinationFault fault;
};

// Rows to note: "C:" and a digit drive are Relative, not DriveRoot, and a "." or ".." name
// anywhere makes a path Relative. A forward slash is BadName after a drive but Network at the
// start. An empty name between backslashes is BadName, yet a drive followed by two backslashes is
// still DriveRoot. A name ending in a dot or space, or a device name even with an extension or
// mid-path, is BadName, while com0 and console pass.
TEST(DestinationFolder, OnlyAFullLocalPathWithValidNamesIsTaken) {
  const FolderCase cases[] = {
      {"C:\\Program Files\\Pixora", DestinationFault::None},
      {"d:\\Apps\\Pixora\\", DestinationFault::None},
      {"C:\\a.b\\Pixora 2", DestinationFault::None},
      {"C:\\Pixora\xE4", DestinationFault::None},  // an ANSI letter is a letter
      {"", DestinationFault::Empty},
      {"Pixora", DestinationFault::Relative},
      {"Pixora\\Bin", DestinationFault::Relative},
      {"\\Pixora", DestinationFault::Relative},
      {"C:Pixora", DestinationFault::Relative},
      {"1:\\Pixora", DestinationFault::Relative},
      {"C:\\Pixora\\..\\..\\Windows", DestinationFault::Relative},
      {"C:\\.\\Pixora", DestinationFault::Relative},
      {"\\\\server\\share", DestinationFault::Network},
      {"\\\\server\\share\\Pixora", DestinationFault::Network},
      {"//server/share", DestinationFault::Network},
      {"C:\\", DestinationFault::DriveRoot},
      {"C:\\\\", DestinationFault::DriveRoot},
      {"C:", DestinationFault::Relative},
      {"C:\\a<b", DestinationFault::BadName},
      {"C:\\a>b", DestinationFault::BadName},
      {"C:\\a:b", DestinationFault::BadName},
      {"C:\\a\"b", DestinationFault::BadName},
      {"C:\\a/b", DestinationFault::BadName},
      {"C:/Pixora", DestinationFault::BadName},
      {"C:\\a|b", DestinationFault::BadName},
      {"C:\\a?b", DestinationFault::BadName},
      {"C:\\??", DestinationFault::BadName},
      {"C:\\a*b", DestinationFault::BadName},
      {"C:\\a\tb", DestinationFault::BadName},
      {"C:\\Pixora.", DestinationFault::BadName},
      {"C:\\Pixora \\Bin", DestinationFault::BadName},
      {"C:\\a\\\\b", DestinationFault::BadName},
      {"C:\\con", DestinationFault::BadName},
      {"C:\\Apps\\NUL.txt", DestinationFault::BadName},
      {"C:\\lpt1", DestinationFault::BadName},
      {"C:\\com9\\x", DestinationFault::BadName},
      {"C:\\com0", DestinationFault::None},
      {"C:\\console", DestinationFault::None},
  };
  for (const FolderCase& c : cases) EXPECT_EQ(CheckDestinationFolder(c.folder, 0, LeadBytes()), c.fault) << c.folder;
}

// folderOf(n) yields n characters, "C:\" and n - 3 letters; folder length plus the inner path is
// compared with 259, so 239 + 20 passes and 240 + 20 fails.
TEST(DestinationFolder, EveryFileOfTheInstallationMustFitThePathBuffers) {
  // "C:\" and names: a folder of exactly `length` characters.
  const auto folderOf = [](std::size_t length) { return "C:\\" + std::string(length - 3, 'a'); };
  EXPECT_EQ(CheckDestinationFolder(folderOf(259 - 20), 20, LeadBytes()), DestinationFault::None);
  EXPECT_EQ(CheckDestinationFolder(folderOf(259 - 20) + "\\", 20, LeadBytes()), DestinationFault::None)
      << "the trailing backslash is not part of the folder";
  EXPECT_EQ(CheckDestinationFolder(folderOf(259 - 19), 20, LeadBytes()), DestinationFault::TooLong);
  // Without rows the uninstaller and the logs still go in.
  EXPECT_EQ(CheckDestinationFolder(folderOf(259 - kLeastPathInside), 0, LeadBytes()), DestinationFault::None);
  // With zero as the inner path, kLeastPathInside (14) is used instead, so 245 + 14 = 259 passes
  // and 246 + 14 = 260 is TooLong.
  EXPECT_EQ(CheckDestinationFolder(folderOf(260 - kLeastPathInside), 0, LeadBytes()), DestinationFault::TooLong);
  EXPECT_EQ(CheckDestinationFolder(folderOf(301), 0, LeadBytes()), DestinationFault::TooLong);
  EXPECT_EQ(std::string("\\uninstall.exe").size(), kLeastPathInside);
}

// Sets drop duplicates, so set sizes equal to the seven faults prove no two faults share a key or
// an English text.
TEST(DestinationFolder, EveryFaultHasItsOwnKeyAndEnglishText) {
  const DestinationFault faults[] = {DestinationFault::Relative,  DestinationFault::Network,
                                     DestinationFault::DriveRoot, DestinationFault::BadName,
                                     DestinationFault::TooLong,   DestinationFault::NotInCodePage,
                                     DestinationFault::NoDrive};
  std::set<std::string> keys;
  std::set<std::string> texts;
  for (const DestinationFault fault : faults) {
    keys.insert(DestinationFaultTextKey(fault));
    texts.insert(DestinationFaultEnglish(fault));
    EXPECT_NE(std::string(DestinationFaultEnglish(fault)), "");
  }
  EXPECT_EQ(keys.size(), std::size(faults));
  EXPECT_EQ(texts.size(), std::size(faults));
  // None and Empty both map to the empty key, so neither has a message.
  EXPECT_EQ(std::string(DestinationFaultTextKey(DestinationFault::None)), "");
  EXPECT_EQ(std::string(DestinationFaultTextKey(DestinationFault::Empty)), "") << "an empty edit stays silent";
}

// Only one backslash goes, and a bare drive root keeps its own, so it does not become "C:", which
// the table above rejects as Relative.
TEST(DestinationFolder, NormalisedDropsOneTrailingBackslashButKeepsTheRoot) {
  EXPECT_EQ(NormalisedDestination("C:\\Pixora\\", LeadBytes()), "C:\\Pixora");
  EXPECT_EQ(NormalisedDestination("C:\\Pixora", LeadBytes()), "C:\\Pixora");
  EXPECT_EQ(NormalisedDestination("C:\\", LeadBytes()), "C:\\");
}

// Folders in the double-byte code pages, whose characters' second bytes
// may be a backslash (0x5C) or a '|' (0x7C): they belong to the character
// and neither end a name, nor make it invalid, nor get dropped as a
// trailing backslash.
TEST(DestinationFolder, SecondBytesOfDoubleByteCharactersAreNoSeparatorsOrForbiddenCharacters) {
  // Each row's code page gives the lead bytes; folder is the expected normalised text, left empty
  // where a fault is expected.
  const struct {
    unsigned codePage;
    std::string typed;
    DestinationFault fault;
    std::string folder;  // as normalised
  } cases[] = {
      {932, "C:\\\x95\x5C\x8E\xA6", DestinationFault::None, "C:\\\x95\x5C\x8E\xA6"},  // 表示
      {932, "C:\\\x94\x5C", DestinationFault::None, "C:\\\x94\x5C"},                  // 能
      {932, "C:\\\x94\x5C\\", DestinationFault::None, "C:\\\x94\x5C"},
      {932, "C:\\Apps\\\x83\x5C\x83\x74\x83\x67", DestinationFault::None, "C:\\Apps\\\x83\x5C\x83\x74\x83\x67"},  // ソフト
      {932, "C:\\\x83\x7C\x83\x43", DestinationFault::None, "C:\\\x83\x7C\x83\x43"},  // ポイ
      {932, "C:\\\x83\x7C|", DestinationFault::BadName, ""},  // a '|' of its own still is one
      {932, "C:\\\x94\x5C\\..", DestinationFault::Relative, ""},
      {936, "C:\\\xD0\xB4\xD5\xE6", DestinationFault::None, "C:\\\xD0\xB4\xD5\xE6"},  // 写真
      {936, "C:\\\x81\x5C", DestinationFault::None, "C:\\\x81\x5C"},                  // 乗
      {936, "C:\\\x81\x5C\\", DestinationFault::None, "C:\\\x81\x5C"},
      {936, "C:\\\x81\x7C", DestinationFault::None, "C:\\\x81\x7C"},  // 亅
      // The same bytes in a single-byte code page are a backslash and a '|'.
      {1252, "C:\\\x94\x5C", DestinationFault::None, "C:\\\x94"},
      {1252, "C:\\\x83\x7C\x83\x43", DestinationFault::BadName, ""},
  };
  for (const auto& c : cases) {
    // Under 932 and 936 the byte before 0x5C or 0x7C in these rows is a lead byte, so the pair is
    // one character. Under 1252 the same 0x5C is a trailing backslash that normalising removes,
    // and 0x7C is a forbidden '|'.
    const LeadBytes lead = LeadBytes::OfCodePage(c.codePage);
    EXPECT_EQ(CheckDestinationFolder(c.typed, 0, lead), c.fault) << c.codePage << " " << c.typed;
    // Rejected folders are not normalised, so their empty expected folder is never compared.
    if (c.fault == DestinationFault::None) {
      EXPECT_EQ(NormalisedDestination(c.typed, lead), c.folder) << c.typed;
    }
  }
}

// References are expanded before measuring: the b.dat row becomes "\LongerName\b.dat", 17
// characters, longer than "\Bin\a.exe" (10), the INI file (11) and the folder row "\Bin" (4). The
// system-folder file does not count.
TEST(DestinationFolder, LongestPathBelowAppDirComesFromTheRowsWithReferencesExpanded) {
  FakeSystem system;
  system.files["Setup.ini"] =
      CrLf({"[GENERAL_INFO]", "ProductName=LongerName", "[APPLICATION_FOLDERS]", "%AppDir%\\Bin", "[APPLICATION_FILES]",
            "1,a.exe,%AppDir%\\Bin\\a.exe,0,0", "1,b.dat,%AppDir%\\%ProductName%\\b.dat,0,0", "[SYSTEM_FILES]",
            "1,c.dll,%WinSysDir%\\c.dll,0,0", "[INI_FILES]", "%AppDir%\\pixora.ini,Section,Key,Value"});
  // The fake throws CannotOpen for any name missing from its map, so an empty language file is
  // supplied.
  system.files["English.dat"] = "";
  LoadedConfig config(system);
  EXPECT_EQ(config.LongestPathBelowAppDir(), std::string("\\LongerName\\b.dat").size());

  FakeSystem none;
  none.files["Setup.ini"] = CrLf({"[APPLICATION_FILES]", "1,c.dll,%WinSysDir%\\c.dll,0,0"});
  none.files["English.dat"] = "";
  LoadedConfig noRows(none);
  // With every row outside %AppDir% the result is 0, the value the length test passes for no rows.
  EXPECT_EQ(noRows.LongestPathBelowAppDir(), 0u);
}

}  // namespace
