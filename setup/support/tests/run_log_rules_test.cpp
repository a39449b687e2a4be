/*
 * Checks how the run log formats its lines and its file name. Each line is a local time stamp, two
 * blanks and the message folded onto one line, then CRLF. The default log name joins product, kind
 * and time with the characters a file name cannot hold removed, and variables are logged quoted,
 * one per line.
 */
#include "support/run_log_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The fields print as year, month, day, hour, minute, second and millisecond, padded to 2 digits
// and the milliseconds to 3, so this is "2026-12-04 04:05:01.007".
const LogTime kMorning{2026, 12, 4, 4, 5, 1, 7};

TEST(RunLogRules, EachLineStartsWithTheLocalTimeAndEndsWithCrLf) {
  // Two blanks separate the time from the message, even when the message is empty.
  EXPECT_EQ(RunLogLine(kMorning, "Copying files: C:\\Tools\\Pixora\\pixora.exe: done"),
            "2026-12-04 04:05:01.007  Copying files: C:\\Tools\\Pixora\\pixora.exe: done\r\n");
  EXPECT_EQ(RunLogLine(LogTime{2027, 1, 31, 23, 59, 59, 999}, ""), "2027-01-31 23:59:59.999  \r\n");
}

TEST(RunLogRules, AMessageOverSeveralLinesStaysOneLine) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"Setup cannot read its archive setup.zip.\n\nData error.\r\n\r\nSetup has stopped.",
       "Setup cannot read its archive setup.zip. | Data error. | Setup has stopped."},
      {"\r\nleading and trailing\r\n", "leading and trailing"},
      {"tab\tinside", "tab | inside"},
      // A line break followed by text that looks like a log line cannot
      // forge one of its own.
      {"x\r\n2026-12-04 04:05:01.007  Exit code 0", "x | 2026-12-04 04:05:01.007  Exit code 0"},
      {"\x7f", ""},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OneLine(c.text), c.line) << c.text;
    const std::string line = RunLogLine(kMorning, c.text);
    // The only CR, LF or tab left in the line must be the closing CRLF, which starts at size() -
    // 2.
    EXPECT_EQ(line.find_first_of("\r\n\t"), line.size() - 2) << c.text;
  }
}

TEST(RunLogRules, TheDefaultNameSaysWhatTheLogIs) {
  // Product, kind, "log", the time with dots in place of colons, and an optional "(n)" counter,
  // which is left out here.
  EXPECT_EQ(DefaultRunLogName("Setup", "Pixora", kMorning), "Pixora Setup log 2026-12-04 04.05.01.txt");
  EXPECT_EQ(DefaultRunLogName("Uninstall", "Pixora", kMorning, 2), "Pixora Uninstall log 2026-12-04 04.05.01 (2).txt");
  EXPECT_EQ(DefaultRunLogName("Setup", "", kMorning), "Setup log 2026-12-04 04.05.01.txt");
  // Characters a file name cannot hold, and trailing dots and blanks, are
  // left out; a name of nothing but those is no name.
  EXPECT_EQ(DefaultRunLogName("Setup", " A<b>:c\"d/e\\f|g?h*i. ", kMorning),
            "Abcdefghi Setup log 2026-12-04 04.05.01.txt");
  // The backslashes go but the inner dots stay, so "\..\..\x" becomes "....x", which holds no path
  // separator.
  EXPECT_EQ(DefaultRunLogName("Setup", "\\..\\..\\x", kMorning), "....x Setup log 2026-12-04 04.05.01.txt");
  // When nothing is left the product part, and its blank, is omitted.
  EXPECT_EQ(DefaultRunLogName("Setup", "???", kMorning), "Setup log 2026-12-04 04.05.01.txt");
  EXPECT_EQ(DefaultRunLogName("Setup", "Line\r\nBreak", kMorning), "LineBreak Setup log 2026-12-04 04.05.01.txt");
}

TEST(RunLogRules, VariablesAreQuotedOnePerLine) {
  // Each value is quoted exactly as given, blanks and empty values included, while a line break is
  // folded as in a log line.
  EXPECT_EQ(VariableLines({{"AppDir", "C:\\Tools\\Pixora"}, {"OutputProgramGroup", " Pixora "}, {"Empty", ""}}),
            (std::vector<std::string>{"AppDir = \"C:\\Tools\\Pixora\"", "OutputProgramGroup = \" Pixora \"",
                                      "Empty = \"\""}));
  EXPECT_EQ(VariableLines({{"Text", "two\nlines"}}), (std::vector<std::string>{"Text = \"two | lines\""}));
}

}  // namespace
