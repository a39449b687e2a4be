/*
 * Tests SettingsText, a reader over INI-style bytes. GetValue finds a key=value line inside a
 * bracketed section, GetLine and CountLines index a section's non-blank lines, GetBool applies a
 * yes test, and ExpandEscapes turns <br> and <tab> into control characters. Lookups compare raw
 * bytes with no trimming, case folding or comment syntax, and the first match wins. The Value and
 * Lines helpers also check that reported lengths and counts agree with what is actually returned.
 */
#include "core/config/settings_text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// value starts as a stale marker, so a lookup that falls back must overwrite it. The returned
// length must equal the size of the string produced.
std::string Value(const SettingsText& text, const char* section, const char* key, const char* fallback = "<default>") {
  std::string value = "<stale>";
  const std::size_t length = text.GetValue(section, key, fallback, value);
  EXPECT_EQ(length, value.size());
  return value;
}

std::vector<std::string> Lines(const SettingsText& text, const char* section) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; text.GetLine(section, i, false, line); ++i) lines.push_back(line);
  EXPECT_EQ(lines.size(), text.CountLines(section)) << section;
  return lines;
}

// Keys match byte for byte, so "productname" misses and the space in "Company =" becomes part of
// the key. The value is everything after the first equals sign: "A=b=c" gives "b=c", and a line
// with no equals sign is no key at all.
TEST(SettingsText, KeysMatchByteForByteAndValuesKeepTheirBlanks) {
  const SettingsText text(
      "[SETUP_INFO]\r\n"
      "ProductName=Demo\r\n"
      "productversion=1.0\r\n"
      "Company =Acme\r\n"
      "Title= Pixora\r\n"
      "A=b=c\r\n"
      "NoEqualsSign\r\n"
      "Empty=\r\n");
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"ProductName", "Demo"},
      {"productname", "<default>"},
      {"ProductVersion", "<default>"},
      {"Company", "<default>"},
      {"Company ", "Acme"},
      {"Title", " Pixora"},
      {"A", "b=c"},
      {"NoEqualsSign", "<default>"},
      {"Empty", ""},
      {"Missing", "<default>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(text, "SETUP_INFO", c.key), c.value) << c.key;
  EXPECT_EQ(Value(text, "OTHER", "ProductName"), "<default>");
  std::string value;
  EXPECT_EQ(text.GetValue("SETUP_INFO", "Empty", "", value), 0u) << "present but empty counts as not set";
}

// Within a section, the first Key line wins, and only the first [S] header is ever used, so
// OnlyHere is not found. CountLines gives 2 because the second [S] header, like any line starting
// with a bracket, ends the section.
TEST(SettingsText, FirstMatchWinsWithinAndAcrossSections) {
  const SettingsText text(
      "[S]\r\nKey=first\r\nKey=second\r\n"
      "[S]\r\nKey=third\r\nOnlyHere=x\r\n");
  EXPECT_EQ(Value(text, "S", "Key"), "first");
  EXPECT_EQ(Value(text, "S", "OnlyHere"), "<default>") << "a second section of one name is never read";
  EXPECT_EQ(text.CountLines("S"), 2u);
}

TEST(SettingsText, SectionsAreFoundByAPlainByteSearch) {
  const SettingsText text(
      "[INTRO]\r\n"
      "Hint=see [TARGET] below\r\n"
      "Early=yes\r\n"
      "[TARGET]\r\n"
      "Late=yes\r\n");
  // The header text inside a value comes first, so the section starts on
  // the line after that value.
  EXPECT_EQ(Lines(text, "TARGET"), std::vector<std::string>{"Early=yes"});
  // Late comes after the real [TARGET] header, which ends the section that began inside the Hint
  // value, so Late is never reached.
  EXPECT_EQ(Value(text, "TARGET", "Late"), "<default>");
  EXPECT_EQ(Value(text, "target", "Early"), "<default>") << "section names are case-sensitive";
}

// Lines holding only space, tab, vertical tab or form feed are skipped, but a line holding byte
// 0xA0 is kept. Only "[" in the first column ends a section, so "  [not a header]" is a line,
// while "[broken" ends the section without a closing bracket and hides "after". Semicolon lines
// are ordinary lines; with no equals sign they are no key.
TEST(SettingsText, BlankLinesAreSkippedAndOnlyALeadingBracketEndsASection) {
  const SettingsText text(
      "[FILES]\r\n"
      "\r\n"
      "a.exe\r\n"
      " \t\x0b\x0c\r\n"
      "  [not a header]\r\n"
      "\xA0\r\n"
      "; not a comment\r\n"
      "[broken\r\n"
      "after\r\n");
  EXPECT_EQ(Lines(text, "FILES"), (std::vector<std::string>{"a.exe", "  [not a header]", "\xA0", "; not a comment"}));
  EXPECT_EQ(Value(text, "FILES", "; not a comment", "<d>"), "<d>");
  EXPECT_EQ(text.CountLines("MISSING"), 0u);
}

// Files saved by Windows and by Unix editors read alike, also when one file
// mixes both line ends; a bare CR ends no line.
TEST(SettingsText, CrLfAndLfEndLinesAlike) {
  // Each case joins these seven lines, giving each the line end at the same position in its ends
  // array. The blank and space-only lines must vanish in every mixture.
  const std::string lines[] = {"[S]", "Key=v", "", "  ", "Row,a", "[T]", "Other=w"};
  struct LineEnds {
    const char* name;
    const char* ends[7];
  };
  const LineEnds cases[] = {
      {"CR LF", {"\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n"}},
      {"LF", {"\n", "\n", "\n", "\n", "\n", "\n", "\n"}},
      {"mixed", {"\n", "\r\n", "\n", "\r\n", "\n", "\r\n", "\n"}},
  };
  for (const LineEnds& lineEnds : cases) {
    std::string bytes;
    for (std::size_t i = 0; i < std::size(lines); ++i) bytes += lines[i] + lineEnds.ends[i];
    const SettingsText text(bytes);
    EXPECT_EQ(Value(text, "S", "Key"), "v") << lineEnds.name;
    EXPECT_EQ(Lines(text, "S"), (std::vector<std::string>{"Key=v", "Row,a"})) << lineEnds.name;
    EXPECT_EQ(Value(text, "T", "Other"), "w") << lineEnds.name;
    EXPECT_EQ(Value(text, "S", "Other"), "<default>") << lineEnds.name;
  }
}

// A CR is dropped only when an LF follows it directly. A lone CR inside a line stays in the value,
// and of CR CR LF the first CR stays. Text using only CR has no complete line after the header, so
// S holds nothing.
TEST(SettingsText, OnlyTheCrRightBeforeTheLfBelongsToTheLineEnd) {
  const SettingsText bareCr("[S]\r\nKey=v\rmore\r\n");
  EXPECT_EQ(Value(bareCr, "S", "Key"), "v\rmore");

  const SettingsText doubleCr("[S]\nKey=v\r\r\n");
  EXPECT_EQ(Value(doubleCr, "S", "Key"), "v\r");

  const SettingsText crOnly("[S]\rKey=v\rOther=w\r");
  EXPECT_EQ(Value(crOnly, "S", "Key"), "<default>");
  EXPECT_EQ(crOnly.CountLines("S"), 0u);
}

// Bytes after the last line end are ignored, so Last is missing and the count is 1. A header
// without a line end gives an empty section. lineEnd[0] in the messages tells which case failed.
TEST(SettingsText, TheLastLineNeedsALineEnd) {
  for (const char* lineEnd : {"\r\n", "\n"}) {
    const SettingsText unterminated(std::string("[S]") + lineEnd + "First=1" + lineEnd + "Last=2");
    EXPECT_EQ(Value(unterminated, "S", "First"), "1") << lineEnd[0];
    EXPECT_EQ(Value(unterminated, "S", "Last"), "<default>") << lineEnd[0];
    EXPECT_EQ(unterminated.CountLines("S"), 1u) << lineEnd[0];
  }

  const SettingsText headerOnly("[S]");
  EXPECT_EQ(headerOnly.CountLines("S"), 0u);
}

// With no text, every lookup gives its fallback, and a failing GetLine still clears the stale
// line.
TEST(SettingsText, EmptyTextGivesEveryDefault) {
  const SettingsText text("");
  EXPECT_EQ(Value(text, "S", "K"), "<default>");
  EXPECT_TRUE(text.GetBool("S", "K", true));
  EXPECT_EQ(text.CountLines("S"), 0u);
  std::string line = "stale";
  EXPECT_FALSE(text.GetLine("S", 0, true, line));
  EXPECT_EQ(line, "");
}

TEST(SettingsText, EscapesBecomeLfCrAndTab) {
  const SettingsText text(
      "[T]\r\n"
      "Two=first<br>second\r\n"
      "Tab=a<tab>b\r\n"
      "Upper=a<BR>b<TAB>c\r\n"
      "Nested=<<br>br>\r\n"
      "Key<tab>Name=tabbed key\r\n"
      "Row=x<br>y\r\n");
  EXPECT_EQ(Value(text, "T", "Two"), "first\n\rsecond");
  EXPECT_EQ(Value(text, "T", "Tab"), "a\tb");
  EXPECT_EQ(Value(text, "T", "Upper"), "a<BR>b<TAB>c");
  EXPECT_EQ(Value(text, "T", "Nested"), "<\n\rbr>");
  EXPECT_EQ(Value(text, "T", "Key\tName"), "tabbed key") << "keys are compared after replacement";

  std::string line;
  ASSERT_TRUE(text.GetLine("T", 5, false, line));
  EXPECT_EQ(line, "Row=x<br>y");
  ASSERT_TRUE(text.GetLine("T", 5, true, line));
  EXPECT_EQ(line, "Row=x\n\ry");

  // ExpandEscapes also works in place on any string: <br><tab><br> becomes LF CR, tab, LF CR.
  std::string free = "<br><tab><br>";
  ExpandEscapes(free);
  EXPECT_EQ(free, "\n\r\t\n\r");
}

// True for "yes", "YES", "True", and any value whose first character is '1', such as "10" or "1x".
// False for "y", "on", "yess", and a value with a leading space. Each case passes the opposite of
// its expected answer as the fallback, so a lookup that fell back would fail. An empty or missing
// value returns the fallback.
TEST(SettingsText, GetBoolAcceptsYesTrueAndALeadingOne) {
  const SettingsText text(
      "[B]\r\nyes=yes\r\nYES=YES\r\nTrue=True\r\n1=1\r\n1x=1x\r\n10=10\r\n"
      "y=y\r\nno=no\r\n0=0\r\non=on\r\nspaced= yes\r\nyess=yess\r\nempty=\r\n");
  const struct {
    const char* key;
    bool expected;
  } cases[] = {
      {"yes", true}, {"YES", true}, {"True", true}, {"1", true},   {"1x", true},      {"10", true},
      {"y", false},  {"no", false}, {"0", false},   {"on", false}, {"spaced", false}, {"yess", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text.GetBool("B", c.key, !c.expected), c.expected) << c.key;
  }
  for (bool fallback : {true, false}) {
    EXPECT_EQ(text.GetBool("B", "empty", fallback), fallback);
    EXPECT_EQ(text.GetBool("B", "missing", fallback), fallback);
  }
}

// Indices count only the section's own lines, so R has two lines and index 2 fails because R stops
// at [NEXT]. Every failing call, including one for a missing section, empties line.
TEST(SettingsText, GetLineBeyondTheSectionFailsWithAnEmptyLine) {
  const SettingsText text("[R]\r\none\r\ntwo\r\n[NEXT]\r\nthree\r\n");
  std::string line;
  EXPECT_TRUE(text.GetLine("R", 1, false, line));
  EXPECT_EQ(line, "two");
  line = "stale";
  EXPECT_FALSE(text.GetLine("R", 2, false, line));
  EXPECT_EQ(line, "");
  line = "stale";
  EXPECT_FALSE(text.GetLine("MISSING", 0, false, line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(text.GetLine("NEXT", 1, false, line));
  EXPECT_TRUE(text.GetLine("NEXT", 0, false, line));
  EXPECT_EQ(line, "three");
}

}  // namespace
