/*
 * Checks ScreenText, text kept as parts that each carry the code page of their bytes. An append
 * merges with the last part when the code pages match, and a placeholder is replaced by another
 * text's parts. Helpers parse a language's code page setting, give a code page's font charset,
 * convert UTF-16 to UTF-8, and build the files-in-use question and log lines while each part keeps
 * its code page.
 */
#include "support/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files_in_use_rules.h"
#include "support/run_log_rules.h"

namespace {

// "欢迎" in GBK (code page 936).
const std::string kWelcomeGbk = "\xBB\xB6\xD3\xAD";

std::vector<TextPart> Parts(const ScreenText& text) { return text.Parts(); }

TEST(ScreenText, RunsOfOneCodePageStayOnePart) {
  ScreenText text(kWelcomeGbk, 936);
  text.Append(" ", 936);
  text.Append("C:\\Pixora", kSystemCodePage);
  text.Append("", 936);
  text.Append("!", kSystemCodePage);
  // The empty append adds no part, so "!" still merges into the C:\Pixora part, leaving two parts.
  const std::vector<TextPart> expected = {{kWelcomeGbk + " ", 936}, {"C:\\Pixora!", kSystemCodePage}};
  EXPECT_EQ(Parts(text), expected);
  EXPECT_EQ(text.Bytes(), kWelcomeGbk + " C:\\Pixora!");
  EXPECT_TRUE(ScreenText("", 936).Empty());
}

TEST(ScreenText, PlaceholderTakesTheArgumentWithItsOwnCodePage) {
  const ScreenText argument("D:\\\xE9t\xE9", kSystemCodePage);
  const struct {
    const char* text;
    std::vector<TextPart> parts;
  } cases[] = {
      {"a %1 b %1", {{"a ", 936}, {"D:\\\xE9t\xE9", 0}, {" b %1", 936}}},
      {"%1", {{"D:\\\xE9t\xE9", 0}}},
      {"none", {{"none", 936}}},
  };
  // Only the first %1 is replaced; the second stays literal in the part after the argument, and
  // the argument keeps its own code page, which shows as 0.
  for (const auto& c : cases) EXPECT_EQ(Parts(ScreenText(c.text, 936).WithPlaceholder(argument)), c.parts) << c.text;
}

TEST(ScreenText, LanguageCodePageValues) {
  using Kind = CodePageSetting::Kind;
  const struct {
    const char* value;
    Kind kind;
    unsigned codePage;
  } cases[] = {
      {"", Kind::System, 0},         {"936", Kind::Named, 936},    {"1252", Kind::Named, 1252},
      {"65001", Kind::Named, 65001}, {"0936", Kind::Named, 936},   {"0", Kind::Unusable, 0},
      {"1", Kind::Unusable, 0},      {"42", Kind::Unusable, 0},    {"1200", Kind::Unusable, 0},
      {"12001", Kind::Unusable, 0},  {"65536", Kind::Unusable, 0}, {"99999999999", Kind::Unusable, 0},
      {" 936", Kind::Unusable, 0},   {"936 ", Kind::Unusable, 0},  {"GBK", Kind::Unusable, 0},
      {"-936", Kind::Unusable, 0},
  };
  // Only bare decimal digits within range are read, leading zeros allowed; empty means the system
  // page, while blanks, signs, letters and some in-range values such as 1200 are unusable.
  for (const auto& c : cases) {
    const CodePageSetting setting = ParseLanguageCodePage(c.value);
    EXPECT_EQ(setting.kind, c.kind) << '"' << c.value << '"';
    EXPECT_EQ(setting.codePage, c.codePage) << '"' << c.value << '"';
  }
}

TEST(ScreenText, CharsetsOfTheAnsiCodePages) {
  EXPECT_EQ(CharsetOfCodePage(936), 134);
  EXPECT_EQ(CharsetOfCodePage(932), 128);
  EXPECT_EQ(CharsetOfCodePage(950), 136);
  EXPECT_EQ(CharsetOfCodePage(1252), 0);
  EXPECT_EQ(CharsetOfCodePage(1251), 204);
  // -1 for a code page with no charset, as for 65001.
  EXPECT_EQ(CharsetOfCodePage(65001), -1);
}

TEST(ScreenText, Utf8OfUtf16) {
  const struct {
    std::u16string text;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u6B22\u8FCE", "\xE6\xAC\xA2\xE8\xBF\x8E"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},
      {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},
  };
  // An unpaired surrogate, whether high or low, becomes the three UTF-8 bytes of U+FFFD, and the
  // text after it is still converted.
  for (const auto& c : cases) EXPECT_EQ(Utf8FromUtf16(c.text), c.utf8);
}

TEST(ScreenText, InUseQuestionKeepsPathsInTheSystemCodePage) {
  const ScreenText question("Q\xB0\xA1 %1 end", 936);
  const ScreenText more("\xC1\xED %1", 936);
  const std::vector<std::string> files = {"C:\\a", "C:\\b", "C:\\c", "C:\\d", "C:\\e", "C:\\f", "C:\\g", "C:\\h"};
  const ScreenText whole = InUseQuestionText(question, files, more);
  // At least the question's lead, the file list and the question's end.
  ASSERT_GE(whole.Parts().size(), 4u);
  EXPECT_EQ(whole.Parts().front(), (TextPart{"Q\xB0\xA1 ", 936}));
  EXPECT_EQ(whole.Parts().back(), (TextPart{" end", 936}));
  // The narrow text is what the narrow list rule makes of the same texts.
  EXPECT_EQ(whole.Bytes(), "Q\xB0\xA1 " + InUseFileList(files, "\xC1\xED %1") + " end");
  const ScreenText withoutPlaceholder = InUseQuestionText(ScreenText("Q", 936), {"C:\\a"}, more);
  // Without a %1 the list follows the question, starting with two CRLFs and a four-blank indent,
  // in code page 0.
  EXPECT_EQ(Parts(withoutPlaceholder), (std::vector<TextPart>{{"Q", 936}, {"\r\n\r\n    C:\\a", 0}}));
}

TEST(ScreenText, RunLogLineJoinsBreaksAcrossParts) {
  ScreenText text("Error: ", kSystemCodePage);
  text.Append("\xB0\xA1\r\n", 936);
  text.Append("\r\nC:\\x", kSystemCodePage);
  const LogTime time{2026, 1, 2, 3, 4, 5, 6};
  const ScreenText line = RunLogLine(time, text);
  // A break split across parts, CRLF at the end of one and CRLF at the start of the next, must
  // fold to one " | " exactly as in the narrow line.
  EXPECT_EQ(line.Bytes(), RunLogLine(time, text.Bytes()));
  const std::string tail = "  Error: \xB0\xA1 | C:\\x\r\n";
  EXPECT_EQ(line.Bytes().substr(line.Bytes().size() - tail.size()), tail);
  bool gbkPart = false;
  // The GBK bytes survive as a part still tagged 936 once their CRLF is removed.
  for (const TextPart& part : line.Parts()) gbkPart = gbkPart || (part.codePage == 936 && part.bytes == "\xB0\xA1");
  EXPECT_TRUE(gbkPart);
}

}  // namespace
