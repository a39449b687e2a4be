/*
 * Checks the parsers that turn comma-separated script rows into folder, file and font records,
 * plus the helpers built on them: path-buffer limits, the silent regsvr32 command line, the
 * SharedDLLs use count and the search for a free font file name. Each table-driven test streams
 * the failing row after the expectation, so a failure names its input.
 */
#include "engine/file_rows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(FolderRow, TakesFieldOneWithEscapesReplacedAndOneTrailingBackslashDropped) {
  const struct {
    const char* row;
    const char* path;
  } cases[] = {
      {"C:\\App", "C:\\App"},
      {"C:\\App\\", "C:\\App"},
      {"C:\\App\\\\", "C:\\App\\"},
      {"C:\\A&comma;B\\,ignored,fields", "C:\\A,B"},
      {"", ""},
      {",C:\\Second", ""},
      {" C:\\Spaced ", " C:\\Spaced "},
  };
  // Field one ends at the first real comma, and "&comma;" turns into a comma only after that
  // split. A single trailing backslash is dropped, so "C:\\App\\\\" keeps one. An empty first
  // field gives an empty path, and spaces are kept.
  for (const auto& c : cases) EXPECT_EQ(ParseFolderRow(c.row, LeadBytes()).path, c.path) << c.row;
}

// A folder whose last character's second byte is 0x5C (能 in code page
// 932, 乗 in 936) keeps that character whole.
TEST(FolderRow, DoubleByteCharacterEndingInBackslashByteIsKept) {
  const struct {
    unsigned codePage;
    const char* row;
    const char* path;
  } cases[] = {
      {932, "C:\\\x94\x5C,x", "C:\\\x94\x5C"},
      {932, "C:\\\x94\x5C\\", "C:\\\x94\x5C"},
      {936, "C:\\\x81\x5C", "C:\\\x81\x5C"},
      {1252, "C:\\\x94\x5C", "C:\\\x94"},
  };
  // LeadBytes::OfCodePage decides whether 0x94 starts a two-byte character. In 1252 the same bytes
  // are two single-byte characters, so the final 0x5C counts as a trailing backslash and is
  // dropped.
  for (const auto& c : cases)
    EXPECT_EQ(ParseFolderRow(c.row, LeadBytes::OfCodePage(c.codePage)).path, c.path) << c.codePage << " " << c.row;
}

TEST(FileRow, FewerThanThreeFieldsIsIgnored) {
  // The escaped comma in the last row does not split a field, so that row still has only two
  // fields.
  for (const char* row : {"", "x", "x,app.exe", "x,app.exe&comma;C:\\App\\app.exe"})
    EXPECT_FALSE(ParseFileRow(row).has_value()) << row;
}

// Missing numeric fields default to zero, so a three-field row installs with no flags, mode 0 and
// no attributes.
TEST(FileRow, ThreeFieldsInstallWithFlagsAndModeZero) {
  const auto file = ParseFileRow("1,app.exe,C:\\App\\app.exe");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->entryName, "app.exe");
  EXPECT_EQ(file->targetPath, "C:\\App\\app.exe");
  EXPECT_EQ(file->flags, 0u);
  EXPECT_EQ(file->mode, 0);
  EXPECT_EQ(file->attributes, 0u);
}

// Only entry and target unescape "&comma;". The first field may hold one and is still skipped, and
// fields after the seventh are ignored. 54 is 2+4+16+32, so bit 8 is clear.
TEST(FileRow, ReadsEveryFieldWithEscapesInTheNamesOnly) {
  const auto file = ParseFileRow("x&comma;y,a&comma;b.dll,C:\\A&comma;B\\a.dll,54,5,33,extra");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->entryName, "a,b.dll");
  EXPECT_EQ(file->targetPath, "C:\\A,B\\a.dll");
  EXPECT_EQ(file->flags, 54u);
  EXPECT_TRUE(file->Has(FileFlagSelfRegister));
  EXPECT_TRUE(file->Has(FileFlagShared));
  EXPECT_FALSE(file->Has(FileFlagNotRecorded));
  EXPECT_TRUE(file->Has(FileFlagSetAttributes));
  EXPECT_TRUE(file->Has(FileFlagAskWhenInUse));
  EXPECT_EQ(file->mode, 5);
  EXPECT_EQ(file->attributes, 33u);
}

TEST(FileRow, NumbersReadLikeAtoi) {
  const struct {
    const char* number;
    std::int32_t mode;
  } cases[] = {
      {"", 0}, {"abc", 0}, {"3x", 3}, {" 4", 4}, {"+6", 6}, {"-1", -1}, {"99999999999", 2147483647}, {"1 2", 1},
  };
  for (const auto& c : cases) {
    // Fields four and five get the same text, so flags must equal mode cast to unsigned. For
    // example "-1" gives mode -1 and flags 0xFFFFFFFF, and "99999999999" clamps to 2147483647 in
    // both.
    const auto file = ParseFileRow(std::string("x,e,t,") + c.number + "," + c.number);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->mode, c.mode) << c.number;
    EXPECT_EQ(file->flags, static_cast<std::uint32_t>(c.mode)) << c.number;
  }
}

// 259 characters fit and 260 do not. The limit applies to entry and target alike, and file and
// font rows share it.
TEST(FileRow, EntryNamesAndTargetsMustFitAPathBuffer) {
  const std::string fits(259, 'a');
  const std::string tooLong(260, 'a');
  const struct {
    std::string entry;
    std::string target;
    bool fitsBuffers;
  } cases[] = {
      {"app.exe", "C:\\App\\app.exe", true},
      {fits, fits, true},
      {tooLong, "C:\\App\\app.exe", false},
      {"app.exe", "C:\\" + tooLong, false},
  };
  for (const auto& c : cases) {
    const std::string row = "x," + c.entry + "," + c.target + ",0,0,0,name";
    EXPECT_EQ(FitsPathBuffers(*ParseFileRow(row)), c.fitsBuffers) << c.entry.size() << " " << c.target.size();
    EXPECT_EQ(FitsPathBuffers(*ParseFontRow(row)), c.fitsBuffers) << c.entry.size() << " " << c.target.size();
  }
}

TEST(FontRow, ReadsEntryTargetFlagsAndDisplayName) {
  // Flags 8 marks the font as not recorded. Fields five and six ("a", "b") are not checked, and
  // field seven is the display name.
  const auto font = ParseFontRow("x,demo.ttf,C:\\Windows\\Fonts\\demo&comma;1.ttf,8,a,b,Demo Sans&comma;Bold");
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->entryName, "demo.ttf");
  EXPECT_EQ(font->targetPath, "C:\\Windows\\Fonts\\demo,1.ttf");
  EXPECT_FALSE(font->Recorded());
  // The display name is not a path field: its escape stays.
  EXPECT_EQ(font->displayName, "Demo Sans&comma;Bold");
  EXPECT_EQ(font->ValueName(), "Demo Sans&comma;Bold (TrueType)");
}

// With no flags field the value is 0, so the font is recorded. With no display name, ValueName is
// just the suffix with its leading space.
TEST(FontRow, ShortRowsAreIgnoredAndMissingFieldsAreEmpty) {
  EXPECT_FALSE(ParseFontRow("x,demo.ttf").has_value());
  const auto font = ParseFontRow("x,demo.ttf,C:\\F\\demo.ttf");
  ASSERT_TRUE(font.has_value());
  EXPECT_TRUE(font->Recorded());
  EXPECT_EQ(font->ValueName(), " (TrueType)");
}

TEST(FontRow, OnlyFlagEightDecidesRecording) {
  for (const char* flags : {"0", "2", "4", "16", "32", "55"})
    EXPECT_TRUE(ParseFontRow(std::string("x,f,t,") + flags)->Recorded()) << flags;
  // 9 and 63 both contain bit 8, while 55 (1+2+4+16+32) does not.
  for (const char* flags : {"8", "9", "63"})
    EXPECT_FALSE(ParseFontRow(std::string("x,f,t,") + flags)->Recorded()) << flags;
}

TEST(Regsvr32CommandLine, RunsTheNamedRegistrarSilentlyWithBothPathsQuoted) {
  const struct {
    const char* registrar;
    const char* target;
    const char* line;
  } cases[] = {
      {"C:\\Windows\\system32\\regsvr32.exe", "C:\\App\\a.dll",
       "\"C:\\Windows\\system32\\regsvr32.exe\" /s \"C:\\App\\a.dll\""},
      {"D:\\Disk 1\\Regsvr32.exe", "C:\\Program Files\\App\\a b.ocx",
       "\"D:\\Disk 1\\Regsvr32.exe\" /s \"C:\\Program Files\\App\\a b.ocx\""},
      {"E:\\r.exe", "C:\\a.dll", "\"E:\\r.exe\" /s \"C:\\a.dll\""},
  };
  // Both paths are quoted even without spaces, and the registrar is used exactly as given, case
  // and folder included.
  for (const auto& c : cases) EXPECT_EQ(Regsvr32CommandLine(c.registrar, c.target), c.line) << c.registrar;
}

TEST(SharedCount, StartsAtOneAndCountsUpWithoutWrapping) {
  EXPECT_EQ(kSharedDllsKeyPath, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
  EXPECT_EQ(NextSharedCount(std::nullopt), 1u);
  EXPECT_EQ(NextSharedCount(0u), 1u);
  EXPECT_EQ(NextSharedCount(3u), 4u);
  // At 0xFFFFFFFF the count stays put instead of wrapping to 0. A missing value and 0 both start
  // at 1.
  EXPECT_EQ(NextSharedCount(0xFFFFFFFFu), 0xFFFFFFFFu);
}

// The set is moved into the lambda, so the predicate owns its copy and outlives the argument.
PathExists ExistingIn(std::set<std::string> taken) {
  return [taken = std::move(taken)](const std::string& path) { return taken.count(path) != 0; };
}

// Each try adds one more underscore before the extension and asks the predicate again. The first
// free name wins, so a taken "font__.ttf" is never reached when "font_.ttf" is free. A name
// without a dot gets its underscore in front.
TEST(FreeFontTargetPath, InsertsUnderscoresBeforeTheExtensionUntilTheNameIsFree) {
  const struct {
    std::set<std::string> taken;
    const char* target;
    const char* free;
  } cases[] = {
      {{}, "C:\\F\\font.ttf", "C:\\F\\font.ttf"},
      {{"C:\\F\\font.ttf"}, "C:\\F\\font.ttf", "C:\\F\\font_.ttf"},
      {{"C:\\F\\font.ttf", "C:\\F\\font_.ttf"}, "C:\\F\\font.ttf", "C:\\F\\font__.ttf"},
      // Only the names the search meets count.
      {{"C:\\F\\font.ttf", "C:\\F\\font__.ttf"}, "C:\\F\\font.ttf", "C:\\F\\font_.ttf"},
      {{"ab"}, "ab", "_ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(FreeFontTargetPath(c.target, ExistingIn(c.taken)), c.free) << c.target;
}

// Every name is taken, so each try grows the name by one character until it passes 259. The
// predicate is therefore asked at most 260 times.
TEST(FreeFontTargetPath, GivesUpWhenNoFreeNameFitsAPathBuffer) {
  int asked = 0;
  const auto everythingTaken = [&asked](const std::string&) {
    ++asked;
    return true;
  };
  EXPECT_FALSE(FreeFontTargetPath("C:\\F\\font.ttf", everythingTaken).has_value());
  EXPECT_LE(asked, 260);
  const std::string longest(259, 'a');
  EXPECT_EQ(FreeFontTargetPath(longest, ExistingIn({})), longest);
  // The only candidate after a taken 259-character name would be 260 characters long, so the
  // search returns nothing.
  EXPECT_FALSE(FreeFontTargetPath(longest, ExistingIn({longest})).has_value());
}

}  // namespace
