// Which setup.log files the uninstaller accepts, and the reason it gives
// for the ones it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/uninstall_log.h"
#include "engine/uninstall_log_format.h"
#include "uninstall/uninstall_log_check.h"

namespace fmt = uninstall_log_format;
using fmt::Section;

namespace {

// A well-formed log with one entry in every section; `replace` swaps one
// section's lines for others.
std::string Log(Section replaced = Section::Common, const std::string& lines = "", bool replace = false) {
  // Sixteen COMMON lines in all, the name line and fifteen keys: the count the check requires, as
  // the common_too_short and common_too_long cases show by being refused with fifteen and
  // seventeen.
  std::string common = "Application_Name=Demo\r\n";
  for (int i = 0; i < 15; ++i) common += "Key" + std::to_string(i) + "=Text\r\n";
  // Each section gets one line of the kind the check wants: a full path, a UNC path for RegDlls,
  // "file,name" for Fonts, three fields for RegValues, two for RegEntry, and the single
  // BeforeUninstall line RunApps allows.
  const std::pair<Section, std::string> sections[] = {
      {Section::Common, common},
      {Section::SharedFiles, "C:\\Shared\\common.dll\r\n"},
      {Section::StdFiles, "C:\\Windows\\System32\\demo.sys\r\n"},
      {Section::AppFiles, "C:\\Demo\\demo.exe\r\nC:\\Demo\\setup.log\r\n"},
      {Section::AppFolders, "C:\\Shared\r\n"},
      {Section::Fonts, "C:\\Demo\\demo.ttf,Demo Sans (TrueType)\r\n"},
      {Section::AppDir, "C:\\Demo\r\n"},
      {Section::RegValues, "HKLM,Software\\Demo,Count\r\n"},
      {Section::RegEntry, "HKCU,Software\\Demo\r\n"},
      {Section::RegDlls, "\\\\server\\share\\demo.ocx\r\n"},
      {Section::RunApps, "BeforeUninstall=C:\\Demo\\stop.exe\r\n"},
  };
  std::string text;
  // The header is always written and only the body is swapped, so an empty `lines` leaves a
  // section that is present but holds nothing; the default `replaced` matters only when `replace`
  // is true.
  for (const auto& [section, body] : sections) {
    text += "[" + std::string(fmt::SectionName(section)) + "]\r\n";
    text += (replace && section == replaced) ? lines : body;
  }
  return text;
}

// The check unmasks the bytes itself, so the plain and the masked copy must give the same
// contents.
TEST(UninstallLogCheck, AcceptsAWellFormedLogPlainAndScrambled) {
  const std::string plain = Log();
  std::string scrambled = plain;
  ASSERT_TRUE(fmt::ScrambleLog(scrambled));
  for (const std::string& bytes : {plain, scrambled}) {
    const CheckedLog checked = CheckUninstallLog(bytes);
    ASSERT_TRUE(checked.contents) << checked.problem;
    EXPECT_EQ(checked.problem, "");
    EXPECT_EQ(checked.contents->Lines(Section::AppFiles),
              (std::vector<std::string>{"C:\\Demo\\demo.exe", "C:\\Demo\\setup.log"}));
    // One name line plus the fifteen generated keys.
    EXPECT_EQ(checked.contents->Lines(Section::Common).size(), 16u);
  }
}

// A header with nothing under it still counts as present, and the section reads back empty.
TEST(UninstallLogCheck, EmptySectionsAreFine) {
  std::string text = Log(Section::SharedFiles, "", true);
  const CheckedLog checked = CheckUninstallLog(text);
  ASSERT_TRUE(checked.contents) << checked.problem;
  EXPECT_TRUE(checked.contents->Lines(Section::SharedFiles).empty());
}

// `name` becomes the test's name, and `reason` is matched as a substring of the problem, so the
// reasons can stay short.
struct Refusal {
  const char* name;
  std::string bytes;
  const char* reason;  // a part of the reason given
};

// Only the header line goes, and its lines stay behind under the section before it; the check
// reports the missing header before it reads any lines, so those strays never decide the outcome.
std::string WithoutSection(Section section) {
  std::string text = Log();
  const std::string header = "[" + std::string(fmt::SectionName(section)) + "]\r\n";
  text.erase(text.find(header), header.size());
  return text;
}

// Yields dialogLines + 1 lines: CommonOf(14) gives the fifteen and CommonOf(16) the seventeen
// named in the expected reasons.
std::string CommonOf(int dialogLines, const std::string& first = "Application_Name=Demo") {
  std::string lines = first + "\r\n";
  for (int i = 0; i < dialogLines; ++i) lines += "Line=" + std::to_string(i) + "\r\n";
  return lines;
}

class UninstallLogRefusal : public testing::TestWithParam<Refusal> {};

// Both halves must hold: no contents, and a problem text that contains the expected reason.
TEST_P(UninstallLogRefusal, IsRefusedWithItsReason) {
  const CheckedLog checked = CheckUninstallLog(GetParam().bytes);
  EXPECT_FALSE(checked.contents);
  EXPECT_NE(checked.problem.find(GetParam().reason), std::string::npos) << checked.problem;
}

// cut_short keeps everything before [REGVALUES], and the check names the first header missing in
// kSectionOrder, so its expected reason holds only while REGVALUES comes first among the dropped
// sections in that order. The nul_in_path string is built with its length, 20, because a plain
// literal would stop at the NUL. long_path holds 303 characters. lower_case_root shows that root
// names are matched with their case.
INSTANTIATE_TEST_SUITE_P(
    Logs, UninstallLogRefusal,
    testing::Values(
        Refusal{"empty", "", "empty"}, Refusal{"text_file", "Hello, this is a readme.\r\n", "not an uninstall log"},
        Refusal{"ini_file", "[Setup]\r\nA=B\r\n", "not an uninstall log"},
        Refusal{"scrambled_text_file",
                [] {
                  // Masked bytes of a plain word must be refused for the same reason as unmasked
                  // text.
                  std::string s = "readme";
                  fmt::XorWithLogMask(s);
                  return s;
                }(),
                "not an uninstall log"},
        Refusal{"missing_section", WithoutSection(Section::RegEntry), "[REGENTRY] is missing"},
        Refusal{"cut_short", Log().substr(0, Log().find("[REGVALUES]")), "[REGVALUES] is missing"},
        Refusal{"common_too_short", Log(Section::Common, CommonOf(14), true), "[COMMON] has 15 lines"},
        Refusal{"common_too_long", Log(Section::Common, CommonOf(16), true), "[COMMON] has 17 lines"},
        Refusal{"common_without_name", Log(Section::Common, CommonOf(15, "Title=Remove"), true), "application name"},
        Refusal{"relative_file", Log(Section::AppFiles, "demo.exe\r\n", true), "not a full path: demo.exe"},
        Refusal{"drive_relative_file", Log(Section::StdFiles, "C:demo.exe\r\n", true), "not a full path"},
        Refusal{"rooted_without_drive", Log(Section::AppDir, "\\Demo\r\n", true), "not a full path"},
        Refusal{"empty_path_line", Log(Section::AppFolders, "\r\n", true), "empty path"},
        Refusal{"long_path", Log(Section::AppFiles, "C:\\" + std::string(300, 'a') + "\r\n", true), "259"},
        Refusal{"nul_in_path", Log(Section::AppFiles, std::string("C:\\Demo\\a.exe\0.txt\r\n", 20), true),
                "control character"},
        Refusal{"unknown_root", Log(Section::RegEntry, "HKXX,Software\\Demo\r\n", true), "unknown root \"HKXX\""},
        Refusal{"lower_case_root", Log(Section::RegValues, "hklm,Software\\Demo,Count\r\n", true), "unknown root"},
        Refusal{"key_without_subkey", Log(Section::RegEntry, "HKLM,\r\n", true), "without a key"},
        Refusal{"value_line_too_short", Log(Section::RegValues, "HKLM,Software\\Demo\r\n", true), "2 fields"},
        Refusal{"value_without_name", Log(Section::RegValues, "HKLM,Software\\Demo,\r\n", true), "value name"},
        Refusal{"font_without_name", Log(Section::Fonts, "C:\\Demo\\a.ttf\r\n", true), "[FONTS]"},
        Refusal{"font_relative", Log(Section::Fonts, "a.ttf,A (TrueType)\r\n", true), "not a full path"},
        Refusal{"foreign_runapps", Log(Section::RunApps, "AfterInstall=x.exe\r\n", true), "BeforeUninstall"},
        Refusal{"unc_without_share", Log(Section::RegDlls, "\\\\server\r\n", true), "not a full path"}),
    [](const testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

// &comma; stands for a comma inside a field, so the line still splits into three fields and passes
// the RegValues count, and SplitLogRecord turns each escape back into a comma.
TEST(UninstallLogCheck, CommasInRegistryNamesComeBackFromTheirEscape) {
  const CheckedLog checked =
      CheckUninstallLog(Log(Section::RegValues, "HKLM,Software\\A&comma;B,Name&comma;1\r\n", true));
  ASSERT_TRUE(checked.contents) << checked.problem;
  EXPECT_EQ(fmt::SplitLogRecord(checked.contents->Lines(Section::RegValues).front()),
            (std::vector<std::string>{"HKLM", "Software\\A,B", "Name,1"}));
}

}  // namespace

namespace {

// A translation may hold a tab or a line break, and a registry row may name
// a value with one; the installer's log must still be one the uninstaller
// takes.
TEST(UninstallLogCheck, LogWrittenWithControlCharactersInItsTextsIsAccepted) {
  // The texts are recorded with a tab, a CRLF and a bell character, and each control character
  // comes back as one space, so "Line one\r\nline two" reads as "Line one  line two" with two
  // spaces.
  UninstallLogStart start;
  start.appDir = "C:\\Demo";
  start.productName = std::string("Demo\tTool");
  start.dialogLines = {"Remove\tit?", "Line one\r\nline two", std::string("bell\x07") + "end"};
  UninstallLog log = UninstallLog::Recording(start);
  log.Add(LogEntryKind::File, "C:\\Demo\\demo.exe");
  log.Add(LogEntryKind::RegistryValue, "HKCU,Software\\Demo,Tab\tName");
  log.Add(LogEntryKind::RegistryValue, "HKCU,Software\\Demo,Plain");
  const CheckedLog checked = CheckUninstallLog(log.Text());
  ASSERT_TRUE(checked.contents) << checked.problem;
  const std::vector<std::string>& common = checked.contents->Lines(Section::Common);
  EXPECT_EQ(common[0], "Application_Name=Demo Tool");
  EXPECT_EQ(common[1], "Remove it?");
  EXPECT_EQ(common[2], "Line one  line two");
  EXPECT_EQ(common[3], "bell end");
  // A value whose name cannot be written is left out; the others stay.
  EXPECT_EQ(checked.contents->Lines(Section::RegValues), std::vector<std::string>{"HKCU,Software\\Demo,Plain"});
  // The recorder lists setup.log among the app files after the files that were added, as the
  // hand-made log in Log() does.
  EXPECT_EQ(checked.contents->Lines(Section::AppFiles),
            (std::vector<std::string>{"C:\\Demo\\demo.exe", "C:\\Demo\\setup.log"}));
}

}  // namespace

namespace {

// setup.log's LANGUAGE section: written after the eleven sections only
// when the language file named its code page, passed over by the reader
// and the check that know only the eleven (as an older uninstaller does),
// and read back as the code page of the COMMON texts.
TEST(UninstallLogCheck, TheLanguageSectionNamesTheCodePageAndChangesNothingElse) {
  UninstallLogStart start;
  start.appDir = "C:\\Demo";
  start.productName = "Demo";
  start.dialogLines = {"Title=\xD0\xB6\xD4\xD8"};  // "卸载" (remove) in GBK
  start.dialogCodePage = 936;
  const std::string withSection = UninstallLog::Recording(start).Text();
  start.dialogCodePage = 0;
  const std::string without = UninstallLog::Recording(start).Text();
  // Everything before the appended section is byte for byte the log without it.
  EXPECT_EQ(withSection, without + "[LANGUAGE]\r\nCodePage=936\r\n");
  EXPECT_EQ(fmt::LogDialogCodePage(withSection), 936u);
  EXPECT_EQ(fmt::LogDialogCodePage(without), 0u);

  std::string scrambled = withSection;
  ASSERT_TRUE(fmt::ScrambleLog(scrambled));
  const CheckedLog checked = CheckUninstallLog(scrambled);
  ASSERT_TRUE(checked.contents) << checked.problem;
  // The CodePage line must not be taken into RunApps or any other known section, so RunApps stays
  // empty.
  EXPECT_EQ(checked.contents->Lines(Section::RunApps), std::vector<std::string>{});
  // The recorder fills COMMON up to sixteen lines, although only one dialog line was given.
  EXPECT_EQ(checked.contents->Lines(Section::Common).size(), 16u);
  // The high bytes come back unchanged, because the control-character check refuses only bytes
  // below 0x20 and 0x7F.
  EXPECT_EQ(checked.contents->Lines(Section::Common)[1], "Title=\xD0\xB6\xD4\xD8");
}

TEST(UninstallLogCheck, ALanguageSectionWithoutAUsableNumberNamesNoCodePage) {
  const struct {
    const char* tail;
    unsigned codePage;
  } cases[] = {
      {"[LANGUAGE]\r\nCodePage=932\r\n", 932},   {"[LANGUAGE]\r\nCodePage=\r\n", 0},
      {"[LANGUAGE]\r\nCodePage=93x\r\n", 0},     {"[LANGUAGE]\r\nCodePage=70000\r\n", 0},
      {"[LANGUAGE]\r\nCodePage=9360000\r\n", 0}, {"[LANGUAGE]\r\ncodepage=936\r\n", 0},
      {"[LANGUAGE]\r\nCodePage=936", 0},         {"[LANGUAGES]\r\nCodePage=936\r\n", 0},
  };
  // A number results only from a section headed exactly [LANGUAGE] with a line "CodePage="
  // followed by digits and a line end; an empty, non-numeric or lower-case key, a missing final
  // CRLF, and values such as 70000 or 9360000 all give 0.
  for (const auto& c : cases) EXPECT_EQ(fmt::LogDialogCodePage(Log() + c.tail), c.codePage) << c.tail;
}

}  // namespace
