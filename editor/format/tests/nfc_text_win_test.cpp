#include "nfc_text_win.h"

#include <gtest/gtest.h>

#include <string>

namespace pixora::format {
namespace {

// The same password typed on different keyboards and input methods: every
// canonical spelling of a text comes out as its one NFC form, and nothing
// that NFC leaves alone (compatibility forms such as half-width katakana or
// full-width letters, which NFKC would fold) is changed.
TEST(NfcText, GivesEveryCanonicalSpellingItsComposedForm) {
  struct Case {
    const wchar_t* typed;
    const wchar_t* nfc;
    const char* what;
  };
  const Case cases[] = {
      {L"Pix2024", L"Pix2024", "ASCII"},
      {L"", L"", "empty"},
      {L"\u00E9t\u00E9", L"\u00E9t\u00E9", "already composed"},
      {L"e\u0301te\u0301", L"\u00E9t\u00E9", "e + combining acute"},
      {L"A\u030A", L"\u00C5", "A + combining ring"},
      {L"\u212B", L"\u00C5", "Angstrom sign, a singleton"},
      {L"s\u0307\u0323", L"\u1E69", "two marks in the other order"},
      {L"q\u0307\u0323", L"q\u0323\u0307", "marks reordered, nothing to compose"},
      {L"\u0958", L"\u0915\u093C", "excluded from composition"},
      {L"\u1100\u1161\u11A8", L"\uAC01", "Hangul jamo"},
      {L"\u304B\u3099", L"\u304C", "kana + combining voiced mark"},
      {L"\uFF8A\uFF9F\uFF7D\uFF9C\uFF70\uFF84\uFF9E", L"\uFF8A\uFF9F\uFF7D\uFF9C\uFF70\uFF84\uFF9E",
       "half-width katakana stay"},
      {L"\uFF30\uFF49\uFF58", L"\uFF30\uFF49\uFF58", "full-width letters stay"},
      {L"\u5BC6\u7801", L"\u5BC6\u7801", "Chinese"},
      {L"\xD83D\xDE00", L"\xD83D\xDE00", "a character beyond the BMP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NfcText(c.typed), std::wstring(c.nfc));
  }
}

// Text that is no sequence of characters has no NFC: it comes back as it is
// (the password's UTF-8 conversion refuses it afterwards).
TEST(NfcText, LeavesBrokenTextAsItIs) {
  const std::wstring halfPair = L"a\xD83D"
                                L"b";
  EXPECT_EQ(NfcText(halfPair), halfPair);
}

}  // namespace
}  // namespace pixora::format
