#include "password_key.h"

#include <gtest/gtest.h>

#include <string>

namespace pixora::format {
namespace {

// A stand-in for a code page: ASCII maps to itself, U+00E9 to 0xE9 (as in a
// Western code page), everything else has no single-byte form.
std::optional<std::uint8_t> TestCodePage(wchar_t c) {
  if (c > 0 && c < 0x80) return static_cast<std::uint8_t>(c);
  if (c == 0xE9) return std::uint8_t{0xE9};
  return std::nullopt;
}

TEST(MakePasswordKey, TakesTheAnsiBytesOfTheCharacters) {
  const PasswordKey key = MakePasswordKey(L"Ab9\u00e9", TestCodePage);
  ASSERT_TRUE(key.usable());
  EXPECT_EQ(key.bytes, (std::vector<std::uint8_t>{'A', 'b', '9', 0xE9}));
}

TEST(MakePasswordKey, RefusesPasswordsThatCannotFormAKey) {
  struct Case {
    std::wstring password;
    PasswordProblem problem;
  };
  const Case cases[] = {
      {L"", PasswordProblem::Empty},
      {std::wstring(258, L'x'), PasswordProblem::TooLong},
      {L"abc\u4e2d", PasswordProblem::NotSingleByteAnsi},  // a Chinese character
      {L"\uff21bc", PasswordProblem::NotSingleByteAnsi},   // a full-width letter
  };
  for (const Case& c : cases) {
    const PasswordKey key = MakePasswordKey(c.password, TestCodePage);
    EXPECT_EQ(key.problem, c.problem) << c.password.size();
    EXPECT_FALSE(key.usable());
    EXPECT_TRUE(key.bytes.empty());
  }
}

TEST(MakePasswordKey, AcceptsExactly257Characters) {
  const PasswordKey key = MakePasswordKey(std::wstring(257, L'z'), TestCodePage);
  ASSERT_TRUE(key.usable());
  EXPECT_EQ(key.bytes.size(), 257u);
}

TEST(XorWithKey, RepeatsTheKeyAndIsItsOwnInverse) {
  const std::vector<std::uint8_t> data = {0x00, 0xFF, 0x10, 0x20, 0x30};
  const std::vector<std::uint8_t> key = {0x0F, 0xF0};
  const auto once = XorWithKey(data, key);
  EXPECT_EQ(once, (std::vector<std::uint8_t>{0x0F, 0x0F, 0x1F, 0xD0, 0x3F}));
  EXPECT_EQ(XorWithKey(once, key), data);
}

}  // namespace
}  // namespace pixora::format
