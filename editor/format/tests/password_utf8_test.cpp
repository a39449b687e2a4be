#include "password_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pixora::format {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PasswordUtf8, EncodesEveryRangeOfCharacters) {
  struct Case {
    std::u16string text;
    Bytes utf8;
  };
  const Case cases[] = {
      {u"", {}},
      {u"Pix2024", {'P', 'i', 'x', '2', '0', '2', '4'}},
      {u"\u007F\u0080", {0x7F, 0xC2, 0x80}},  // last one-byte, first two-byte
      {u"é", {0xC3, 0xA9}},
      {u"\u07FF\u0800", {0xDF, 0xBF, 0xE0, 0xA0, 0x80}},  // last two-byte, first three-byte
      {u"密码", {0xE5, 0xAF, 0x86, 0xE7, 0xA0, 0x81}},
      {u"ﾊﾟｽ", {0xEF, 0xBE, 0x8A, 0xEF, 0xBE, 0x9F, 0xEF, 0xBD, 0xBD}},  // half-width katakana
      {u"\uFFFF", {0xEF, 0xBF, 0xBF}},
      {u"\U0001F512a", {0xF0, 0x9F, 0x94, 0x92, 'a'}},  // a surrogate pair
      {u"\U0010FFFF", {0xF4, 0x8F, 0xBF, 0xBF}},
  };
  for (const Case& c : cases) {
    const auto utf8 = PasswordUtf8(c.text);
    ASSERT_TRUE(utf8) << c.text.size();
    EXPECT_EQ(utf8->bytes(), c.utf8) << c.text.size();
  }
}

TEST(PasswordUtf8, RefusesSurrogatesWithoutTheirPartner) {
  const std::u16string broken[] = {
      std::u16string(1, char16_t(0xD83D)),                       // high alone
      std::u16string(1, char16_t(0xDD12)),                       // low alone
      std::u16string{u'a', char16_t(0xD83D)},                    // high at the end
      std::u16string{char16_t(0xDD12), char16_t(0xD83D)},        // pair in the wrong order
      std::u16string{char16_t(0xD83D), u'x', char16_t(0xDD12)},  // split by another character
  };
  for (const std::u16string& text : broken) EXPECT_FALSE(PasswordUtf8(text)) << text.size();
}

TEST(SecretBytes, WipesWhatItHeldOnRequestAndOnMove) {
  const std::uint8_t secret[] = {1, 2, 3, 4};
  SecretBytes a(secret, sizeof secret);
  const std::uint8_t* held = a.data();
  SecretBytes b(std::move(a));
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(b.data(), held);  // moved, not copied: no second copy to forget
  EXPECT_EQ(b.bytes(), (Bytes{1, 2, 3, 4}));
  b.wipe();
  EXPECT_TRUE(b.empty());

  std::uint8_t buffer[] = {9, 9, 9};
  WipeMemory(buffer, sizeof buffer);
  EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{0, 0, 0}));
}

}  // namespace
}  // namespace pixora::format
