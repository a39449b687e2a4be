// The one conversion of shown texts: every part from its own code page to
// UTF-16, whatever the system's code page is.
#include "support/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WideText, EveryPartIsReadInItsOwnCodePage) {
  const struct {
    const char* bytes;
    unsigned codePage;
    std::wstring wide;
  } cases[] = {
      {"\xBB\xB6\xD3\xAD", 936, L"\u6B22\u8FCE"},                // 欢迎 in GBK
      {"\xC5w\xAA\xEF", 950, L"\u6B61\u8FCE"},                   // 歡迎 in Big5
      {"\x83\x65\x83\x58\x83\x67", 932, L"\u30C6\u30B9\u30C8"},  // テスト in Shift-JIS
      {"\xB6\xC0", 932, L"\uFF76\uFF80"},                        // half-width katakana
      {"\xC8\xAF\xBF\xB5", 949, L"\uD658\uC601"},                // 환영 in Korean
      {"\xE9t\xE9", 1252, L"\u00E9t\u00E9"},
      {"\xCF\xF0", 1251, L"\u041F\u0440"},
      {"\xE6\xAC\xA2", 65001, L"\u6B22"},
      {"Next >", kSystemCodePage, L"Next >"},
      {"", 936, L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WideText(ScreenText(c.bytes, c.codePage)), c.wide) << c.bytes << " " << c.codePage;
}

TEST(WideText, MixedPartsAndTheSystemsCodePage) {
  ScreenText text("\xBB\xB6\xD3\xAD ", 936);
  text.Append("Pixora", kSystemCodePage);
  text.Append(" \xB0\xB2\xD7\xB0", 936);
  EXPECT_EQ(WideText(text), L"\u6B22\u8FCE Pixora \u5B89\u88C5");
  // A part of a code page the system lacks is read as the system's, as
  // every text was before.
  const std::string bytes = "abc\xE9";
  wchar_t expected[8] = {};
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), 4, expected, 8);
  EXPECT_FALSE(CodePageInstalled(59999));
  EXPECT_TRUE(CodePageInstalled(kSystemCodePage));
  EXPECT_TRUE(CodePageInstalled(936));
  EXPECT_EQ(WideText(ScreenText(bytes, 59999)), std::wstring(expected));
}

TEST(WideText, Utf8ForTheLog) {
  ScreenText text("Error: ", kSystemCodePage);
  text.Append("\xBB\xB6\xD3\xAD", 936);
  EXPECT_EQ(Utf8Text(text), "Error: \xE6\xAC\xA2\xE8\xBF\x8E");
}

TEST(WideText, WindowsShowTheWideText) {
  const HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ShowText(window, ScreenText("\xBB\xB6\xD3\xAD", 936));
  wchar_t shown[16] = {};
  ::GetWindowTextW(window, shown, 16);
  EXPECT_EQ(std::wstring(shown), L"\u6B22\u8FCE");
  ::DestroyWindow(window);
}

}  // namespace
