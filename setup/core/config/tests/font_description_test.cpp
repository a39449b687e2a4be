/*
 * Tests ParseFontDescription, which reads face, height, weight, italic, underline and strike-out
 * from a comma-separated text. Any field but the last keeps its default (Arial, -12, 400, zeros)
 * unless a comma follows it.
 */
#include "core/config/font_description.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Expected {
  std::string face;
  std::int32_t height;
  std::int32_t weight;
  int italic, underline, strikeOut;
};

void ExpectFont(const char* value, const Expected& expected) {
  const FontDescription font = ParseFontDescription(value);
  EXPECT_EQ(font.face, expected.face) << value;
  EXPECT_EQ(font.height, expected.height) << value;
  EXPECT_EQ(font.weight, expected.weight) << value;
  EXPECT_EQ(font.italic, expected.italic) << value;
  EXPECT_EQ(font.underline, expected.underline) << value;
  EXPECT_EQ(font.strikeOut, expected.strikeOut) << value;
  // Character set and quality are not read from the text: they are 1 and 2 for every input.
  EXPECT_EQ(font.charSet, 1) << value;
  EXPECT_EQ(font.quality, 2) << value;
}

// Rows to note: strike-out alone needs no comma after it, and an empty field gives 0 or an empty
// face. A number stops at its first non-digit, so "600x" is 600 and "bold" is 0, and spaces around
// it are skipped. A nonzero flag such as 2 or 256 becomes 1, and fields after the sixth are
// ignored.
TEST(FontDescription, EachFieldNeedsAFollowingComma) {
  const struct {
    const char* value;
    Expected font;
  } cases[] = {
      {"", {"Arial", -12, 400, 0, 0, 0}},
      {"Verdana", {"Arial", -12, 400, 0, 0, 0}},
      {"Verdana,", {"Verdana", -12, 400, 0, 0, 0}},
      {"Tahoma,-11", {"Tahoma", -12, 400, 0, 0, 0}},
      {"Tahoma,-11,", {"Tahoma", -11, 400, 0, 0, 0}},
      {"Tahoma,-11,700", {"Tahoma", -11, 400, 0, 0, 0}},
      {"Tahoma,-11,700,", {"Tahoma", -11, 700, 0, 0, 0}},
      {"Tahoma,-11,700,1", {"Tahoma", -11, 700, 0, 0, 0}},
      {"Tahoma,-11,700,1,", {"Tahoma", -11, 700, 1, 0, 0}},
      {"Tahoma,-11,700,1,1", {"Tahoma", -11, 700, 1, 0, 0}},
      {"Verdana,-16,700,1,0,0", {"Verdana", -16, 700, 1, 0, 0}},
      {"Verdana,-16,700,0,1,", {"Verdana", -16, 700, 0, 1, 0}},
      {"Verdana,-16,700,0,1,1", {"Verdana", -16, 700, 0, 1, 1}},
      {"Verdana,-16,700,0,0,1,junk,more", {"Verdana", -16, 700, 0, 0, 1}},
      {",,,,,", {"", 0, 0, 0, 0, 0}},
      {"Times New Roman,24,bold,", {"Times New Roman", 24, 0, 0, 0, 0}},
      {"X, -9 ,  600x,2,256,", {"X", -9, 600, 1, 1, 0}},
  };
  for (const auto& c : cases) ExpectFont(c.value, c.font);
}

// Forty letters keep only their first 31, while exactly 31 are kept whole.
TEST(FontDescription, FaceHoldsAtMost31Characters) {
  const std::string longFace(40, 'F');
  EXPECT_EQ(ParseFontDescription(longFace + ",-10,").face, std::string(31, 'F'));
  EXPECT_EQ(ParseFontDescription(std::string(31, 'G') + ",").face, std::string(31, 'G'));
}

}  // namespace
