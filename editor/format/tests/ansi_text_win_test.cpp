#include "ansi_text_win.h"

#include <gtest/gtest.h>

#include "safe_save_win.h"
#include "temp_folder_win.h"

namespace pixora::format {
namespace {

TEST(AnsiSingleByte, AsciiMapsToItselfAndChineseHasNoSingleByte) {
  EXPECT_EQ(AnsiSingleByte(L'a'), std::optional<std::uint8_t>('a'));
  EXPECT_EQ(AnsiSingleByte(L'7'), std::optional<std::uint8_t>('7'));
  EXPECT_FALSE(AnsiSingleByte(L'\u4e2d'));  // double-byte in Chinese code pages, absent elsewhere
  EXPECT_FALSE(AnsiSingleByte(L'\xD83D'));  // half of a surrogate pair
  EXPECT_FALSE(AnsiSingleByte(L'\0'));
}

TEST(AnsiSingleByte, NoBestFitSubstitutes) {
  // In a Western code page U+0100 (A with macron) would best-fit to 'A'.
  const auto b = AnsiSingleByte(L'\u0100');
  if (b) {
    EXPECT_NE(*b, 'A');
  }
}

// Windows can run with UTF-8 as its ANSI code page; there the flags that
// report substitutes are refused, and before the round trip every save and
// every password failed.
TEST(ExactNarrowText, ConvertsInTheUtf8CodePageAndRefusesWhatDoesNotComeBack) {
  struct Case {
    const wchar_t* text;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {L"Pix2024", std::string("Pix2024")},
      {L"C:\\temp\\work.jpg", std::string("C:\\temp\\work.jpg")},
      {L"\u5199\u771f.jpg", std::string("\xE5\x86\x99\xE7\x9C\x9F.jpg")},
      {L"\u00E0", std::string("\xC3\xA0")},
      {L"\xD83D\xDE00", std::string("\xF0\x9F\x98\x80")},  // a whole surrogate pair
      {L"a\xD83D"
       L"b",
       std::nullopt},  // half of one
      {L"\xDE00", std::nullopt},
      {L"", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(ExactNarrowText(c.text, CP_UTF8), c.expected);
  }
}

TEST(ExactNarrowText, RefusesSubstitutesInSingleByteCodePages) {
  EXPECT_EQ(ExactNarrowText(L"\u00E0b", 1252), std::optional<std::string>("\xE0"
                                                                          "b"));
  EXPECT_EQ(ExactNarrowText(L"\u0100", 1252), std::nullopt);  // would best-fit to 'A'
  EXPECT_EQ(ExactNarrowText(L"\u5199", 1252), std::nullopt);  // would become '?'
  EXPECT_EQ(ExactNarrowText(L"abc", 936), std::optional<std::string>("abc"));
  EXPECT_EQ(ExactNarrowText(L"\u5199", 936).value_or("").size(), 2u);
}

TEST(MakeAnsiPasswordKey, GivesTheBytesOrRefuses) {
  const PasswordKey good = MakeAnsiPasswordKey(L"Pixora2024");
  ASSERT_TRUE(good.usable());
  EXPECT_EQ(std::string(good.bytes.begin(), good.bytes.end()), "Pixora2024");
  EXPECT_EQ(MakeAnsiPasswordKey(L"\u5bc6\u7801").problem, PasswordProblem::NotSingleByteAnsi);
  EXPECT_EQ(MakeAnsiPasswordKey(std::wstring(258, L'a')).problem, PasswordProblem::TooLong);
  EXPECT_EQ(MakeAnsiPasswordKey(L"").problem, PasswordProblem::Empty);
}

TEST(NarrowPathFor, KeepsAnsiPathsAndReachesOthersByShortName) {
  EXPECT_EQ(NarrowPathFor(L"C:\\temp\\work.jpg"), std::optional<std::string>("C:\\temp\\work.jpg"));

  pixora::testing::TempFolder folder(L"\u5199\u771f");
  const std::optional<std::string> narrow = NarrowPathFor(folder / L"work.jpg");
  ASSERT_TRUE(narrow);
  // Writing through the narrow name must reach the wide one.
  HANDLE file = CreateFileA(narrow->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << *narrow;
  CloseHandle(file);
  EXPECT_TRUE(pixora::testing::FileExists(folder / L"work.jpg"));
}

TEST(NarrowPathFor, RefusesANonAnsiFileName) {
  if (AnsiSingleByte(L'\u732b') || GetACP() == 936 || GetACP() == 932 || GetACP() == 950) {
    GTEST_SKIP() << "the code page has this character";
  }
  pixora::testing::TempFolder folder;
  EXPECT_FALSE(NarrowPathFor(folder / L"\u732b.jpg"));
}

}  // namespace
}  // namespace pixora::format
