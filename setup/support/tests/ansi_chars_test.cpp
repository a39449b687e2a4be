/*
 * Tests the lead-byte table of double-byte code pages and the walk over narrow text that tells a
 * real backslash from the second byte of a character. Lead bytes come either from a code page or
 * from range pairs in the form the system gives them; in these tests 1252, 65001 and page 0 have
 * none.
 */
#include "support/ansi_chars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LeadBytes, DoubleByteCodePagesHaveTheirLeadBytesAndOthersNone) {
  const struct {
    unsigned codePage;
    unsigned char byte;
    bool lead;
  } cases[] = {
      {932, 0x81, true},  {932, 0x9F, true},  {932, 0xA0, false}, {932, 0xB6, false},  // half-width katakana
      {932, 0xDF, false}, {932, 0xE0, true},  {932, 0xFC, true},  {932, 0xFD, false},
      {936, 0x80, false}, {936, 0x81, true},  {936, 0xFE, true},  {936, 0xFF, false},
      {949, 0xB0, true},  {950, 0xA4, true},  {932, 0x5C, false}, {936, 0x41, false},
      {1252, 0x81, false}, {1252, 0xE9, false}, {65001, 0xE5, false}, {0, 0x81, false},
  };
  // Each failure prints its code page and byte, so the failing row can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(LeadBytes::OfCodePage(c.codePage).IsLead(static_cast<char>(c.byte)), c.lead)
        << c.codePage << " " << static_cast<int>(c.byte);
}

TEST(LeadBytes, RangesAreTakenInPairsAsTheSystemGivesThem) {
  // Pairs are inclusive ranges, 0x81-0x9F and 0xE0-0xFC; the trailing 0x40 has no end and adds
  // nothing.
  const LeadBytes lead = LeadBytes::OfRanges({0x81, 0x9F, 0xE0, 0xFC, 0x40});
  EXPECT_TRUE(lead.IsLead('\x81'));
  EXPECT_TRUE(lead.IsLead('\x90'));
  EXPECT_TRUE(lead.IsLead('\xFC'));
  EXPECT_FALSE(lead.IsLead('\xA0'));
  EXPECT_FALSE(lead.IsLead('\x40')) << "a range without its end";
  // A default LeadBytes holds no lead bytes.
  EXPECT_FALSE(LeadBytes().IsLead('\x81'));
}

// Backslash bytes in double-byte texts: only a walk from the start tells
// whether 0x5C is a character or the second byte of one.
TEST(AnsiChars, BackslashesAreFoundOnlyWhereACharacterStarts) {
  const struct {
    unsigned codePage;
    std::string text;
    bool endsInBackslash;
    std::size_t firstBackslash;
  } cases[] = {
      {932, "\x94\x5C", false, std::string::npos},          // 能
      {932, "\x94\x5C\\", true, 2},
      {932, "A\\\x83\x5C", false, 1},                       // ソ
      {932, "\x83\x5C\x83\x5C", false, std::string::npos},  // ソソ
      {932, "\xB6\\", true, 1},                             // half-width katakana is one byte
      {932, "\x5C\x94", false, 0},                          // a lead byte cut off at the end
      {936, "\x81\x5C\x81\x5C\\x", false, 4},
      {936, "\xD0\xB4\xD5\xE6", false, std::string::npos},  // 写真
      {1252, "\x94\x5C", true, 1},
      {1252, "", false, std::string::npos},
  };
  // Both functions share one lead table per case; the same two bytes that hold no backslash in 932
  // end in one in 1252, where there is no lead byte.
  for (const auto& c : cases) {
    const LeadBytes lead = LeadBytes::OfCodePage(c.codePage);
    EXPECT_EQ(EndsInBackslash(c.text, lead), c.endsInBackslash) << c.codePage << " " << c.text;
    EXPECT_EQ(FindBackslash(c.text, 0, lead), c.firstBackslash) << c.codePage << " " << c.text;
  }
}

TEST(AnsiChars, CharacterSizeNeverRunsPastTheText) {
  const LeadBytes lead = LeadBytes::OfCodePage(936);
  EXPECT_EQ(CharSizeAt("\x81\x5C", 0, lead), 2u);
  // A lead byte with nothing after it counts as one byte, so a caller stepping by this size never
  // moves past the end.
  EXPECT_EQ(CharSizeAt("a\x81", 1, lead), 1u) << "a lone lead byte at the end is one character";
  EXPECT_EQ(CharSizeAt("ab", 0, lead), 1u);
  // Starting at 1 skips the backslash at 0.
  EXPECT_EQ(FindBackslash("\\a\\", 1, lead), 2u);
  // A start past the end gives npos rather than an error.
  EXPECT_EQ(FindBackslash("\\", 5, lead), std::string::npos);
}

}  // namespace
