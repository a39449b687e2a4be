/*
 * Table-driven tests of the dialog rules: centring on several desktops, the rich-text choice by
 * file ending, and finding and removing access keys, each failing case printed by its inputs.
 */
#include "ui/dialog_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct CentreCase {
  DialogRect desktop;
  long width, height;
  DialogPoint expected;
};

// Lets gtest name a failing centring case by its desktop and window size instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const CentreCase& c) {
  return out << "desktop (" << c.desktop.left << "," << c.desktop.top << ")-(" << c.desktop.right << ","
             << c.desktop.bottom << ") window " << c.width << "x" << c.height;
}

class CentredPositionTest : public testing::TestWithParam<CentreCase> {};

TEST_P(CentredPositionTest, PutsTheWindowInTheMiddle) {
  const CentreCase& c = GetParam();
  const DialogPoint at = CentredPosition(c.desktop, c.width, c.height);
  EXPECT_EQ(at.x, c.expected.x);
  EXPECT_EQ(at.y, c.expected.y);
}

// Worked numbers: 1280 - 480 = 800 halves to x = 400 and 1024 - 340 = 684 to y = 342; offset by a
// desktop origin of -1280,100 these become -880 and 442; 800 - 1001 = -201 halves to -100, not
// -101.
INSTANTIATE_TEST_SUITE_P(Cases, CentredPositionTest,
                         testing::Values(
                             // Even and odd remainders: the odd pixel goes right and down.
                             CentreCase{{0, 0, 1280, 1024}, 471, 337, {404, 343}},
                             CentreCase{{0, 0, 1280, 1024}, 480, 340, {400, 342}},
                             // A desktop that does not start at the origin.
                             CentreCase{{-1280, 100, 0, 1124}, 480, 340, {-880, 442}},
                             // Larger than the desktop: centred, off both edges,
                             // the half truncated toward zero.
                             CentreCase{{0, 0, 800, 600}, 1001, 700, {-100, -50}}));

struct FormatCase {
  std::string path;
  int expected;
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << '"' << c.path << '"'; }

class StreamFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(StreamFormatTest, RichTextOnlyForAnExactRtfEnding) {
  EXPECT_EQ(StreamFormatFor(GetParam().path), GetParam().expected);
}

// Paths of four characters or fewer, any case but lower, and ".rtf" not at the very end all give
// plain text.
INSTANTIATE_TEST_SUITE_P(Cases, StreamFormatTest,
                         testing::Values(FormatCase{"C:\\Setup\\License.rtf", kStreamRtf},
                                         FormatCase{"a.rtf", kStreamRtf},   // exactly five characters
                                         FormatCase{".rtf", kStreamText},   // four: plain text
                                         FormatCase{"a.RTF", kStreamText},  // case-sensitive
                                         FormatCase{"License.Rtf", kStreamText}, FormatCase{"License.txt", kStreamText},
                                         FormatCase{"License.rtf.txt", kStreamText}, FormatCase{"rtf", kStreamText},
                                         FormatCase{"", kStreamText}));

}  // namespace

// The expected key is 0 when the text has none.
struct AccessKeyCase {
  const char* text;
  char key;
  const char* plain;
};

// Each text is checked both ways: "(&E)xit" drops the bracketed key whole, leaving "xit"; "end&"
// ends in a lone "&" that gives no key and is dropped; "A&&B" holds only an escaped ampersand, so
// it has no key.
TEST(AccessKeys, FoundAndRemovedAsTheControlsReadThem) {
  const AccessKeyCase cases[] = {
      {"&Yes", 'Y', "Yes"},
      {"N&o", 'O', "No"},
      {"No, &thanks", 'T', "No, thanks"},
      {"< &Back", 'B', "< Back"},
      {"Cancel", 0, "Cancel"},
      {"Fish && &Chips", 'C', "Fish & Chips"},
      {"A&&B", 0, "A&B"},
      {"\xCA\xC7(&Y)", 'Y', "\xCA\xC7"},  // 是(&Y) in code page 936
      {"(&E)xit", 'E', "xit"},
      {"end&", 0, "end"},
      {"", 0, ""},
  };
  for (const AccessKeyCase& c : cases) {
    EXPECT_EQ(AccessKeyOf(c.text), c.key) << c.text;
    EXPECT_EQ(WithoutAccessKeys(c.text), c.plain) << c.text;
  }
}
