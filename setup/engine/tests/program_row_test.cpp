/*
 * Tests the parsing of a program row: a comma-separated line giving program, arguments, working
 * folder, show command, a fifth numeric field, flags and a seventh text field. It also tests the
 * helpers that decide how the row is started. StartsDirectly picks a direct start from the program
 * name, and DirectCommandLine builds that start's command line. The flag helpers say whether a
 * start is waited for and whether its exit code counts.
 */
#include "engine/program_row.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Numbers are read despite blanks (" 5 " gives 5) and non-digits give 0 ("x"). Fields after the
// seventh are dropped, "&comma;" stays as written, and missing fields are empty or zero.
TEST(ProgramRow, FieldsAreSplitAtEveryCommaWithoutTrimming) {
  const struct {
    const char* row;
    const char* program;
    const char* arguments;
    const char* folder;
    std::int32_t show, field5, flags;
    const char* field7;
  } cases[] = {
      {"C:\\Tools\\tool.exe", "C:\\Tools\\tool.exe", "", "", 0, 0, 0, ""},
      {"tool.exe,-q -x,C:\\Work,1,9,2,seven", "tool.exe", "-q -x", "C:\\Work", 1, 9, 2, "seven"},
      {"tool.exe,,,,,3", "tool.exe", "", "", 0, 0, 3, ""},
      {" tool.exe , a ,  , 5 ,x, 1 ", " tool.exe ", " a ", "  ", 5, 0, 1, ""},
      {"a,b,c,d,e,f,g,h,i", "a", "b", "c", 0, 0, 0, "g"},
      {"a&comma;b,x", "a&comma;b", "x", "", 0, 0, 0, ""},
      {"", "", "", "", 0, 0, 0, ""},
      {",,,", "", "", "", 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    const ProgramRow row = ParseProgramRow(c.row);
    EXPECT_EQ(row.program, c.program) << c.row;
    EXPECT_EQ(row.arguments, c.arguments) << c.row;
    EXPECT_EQ(row.workingFolder, c.folder) << c.row;
    EXPECT_EQ(row.showCommand, c.show) << c.row;
    EXPECT_EQ(row.field5, c.field5) << c.row;
    EXPECT_EQ(row.flags, c.flags) << c.row;
    EXPECT_EQ(row.field7, c.field7) << c.row;
  }
}

// A lower-case ".exe" or ".bat" anywhere in the path counts, as the text file inside "my.exe.d"
// shows. Upper or mixed case, other suffixes and "tool.ex" do not.
TEST(ProgramRow, OnlyLowerCaseExeOrBatStartsDirectly) {
  const struct {
    const char* program;
    bool direct;
  } cases[] = {
      {"C:\\Tools\\tool.exe", true},  {"setup.bat", true}, {"C:\\my.exe.d\\readme.txt", true},
      {"C:\\Tools\\TOOL.EXE", false}, {"run.Bat", false},  {"readme.txt", false},
      {"http://example.com/", false}, {"", false},         {"tool.ex", false},
  };
  for (const auto& c : cases) {
    ProgramRow row;
    row.program = c.program;
    EXPECT_EQ(StartsDirectly(row), c.direct) << c.program;
  }
}

TEST(ProgramRow, CommandLineQuotesTheProgramAndAddsArgumentsAfterABlank) {
  EXPECT_EQ(DirectCommandLine(ParseProgramRow("C:\\Program Files\\Acme\\tool.exe")),
            "\"C:\\Program Files\\Acme\\tool.exe\"");
  EXPECT_EQ(DirectCommandLine(ParseProgramRow("C:\\Program Files\\Acme\\tool.exe,/s \"x y\"")),
            "\"C:\\Program Files\\Acme\\tool.exe\" /s \"x y\"");
  // An arguments field of one blank still adds the separating blank, so the line ends in two
  // blanks.
  EXPECT_EQ(DirectCommandLine(ParseProgramRow("tool.exe, ")), "\"tool.exe\"  ") << "a blank argument is one";
}

// A direct start waits whenever bit 0 is clear, and its exit code counts only when bit 1 is also
// set (2 and 6). A shell start waits only when the flags are exactly 0.
TEST(ProgramRow, WaitAndExitCodeFollowTheFlags) {
  const struct {
    std::int32_t flags;
    bool waitsDirect, takesCode, waitsShell;
  } cases[] = {
      {0, true, false, true},   {1, false, false, false}, {2, true, true, false},
      {3, false, false, false}, {4, true, false, false},  {6, true, true, false},
  };
  for (const auto& c : cases) {
    ProgramRow row;
    row.flags = c.flags;
    EXPECT_EQ(WaitsForDirectStart(row), c.waitsDirect) << c.flags;
    EXPECT_EQ(TakesExitCode(row), c.takesCode) << c.flags;
    EXPECT_EQ(WaitsForShellStart(row), c.waitsShell) << c.flags;
  }
}

}  // namespace
