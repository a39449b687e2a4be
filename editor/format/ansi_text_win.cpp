/*
 * Converts wide text into a narrow code page only when every character converts exactly, and uses
 * that to build the single ANSI byte of a password character and a narrow path to a file.
 * ExactNarrowText first tries the conversion flag that reports substitutes. It switches to
 * converting there and back only when the code page refuses that flag, or when the page is UTF-8
 * or UTF-7. AnsiSingleByte and NarrowPathFor both go through ExactAnsi.
 */
#include "ansi_text_win.h"

#include <windows.h>

#include <climits>
#include <vector>

namespace pixora::format {
namespace {

// Converts with the flags that report any substitute; empty when the code
// page refuses those flags or a character was substituted. `refused` tells
// the two apart.
std::optional<std::string> NarrowReportingSubstitutes(std::wstring_view text, UINT codePage, bool& refused) {
  BOOL usedDefault = FALSE;
  const int wideLength = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), wideLength, nullptr, 0, nullptr, &usedDefault);
  if (length <= 0) {
    const DWORD error = GetLastError();
    // Only a refusal of the flags allows the round-trip fallback; any other failure gives nothing.
    refused = error == ERROR_INVALID_FLAGS || error == ERROR_INVALID_PARAMETER;
    return std::nullopt;
  }
  // The sizing pass already sets usedDefault when a character has no form, so the second call is
  // skipped.
  if (usedDefault) return std::nullopt;
  std::string out(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), wideLength, out.data(), length, nullptr,
                          &usedDefault) != length ||
      usedDefault) {
    return std::nullopt;
  }
  return out;
}

// Converts without flags, then back: the text must survive the round trip
// (an unpaired surrogate, for one, becomes U+FFFD in UTF-8 and does not).
std::optional<std::string> NarrowByRoundTrip(std::wstring_view text, UINT codePage) {
  const int wideLength = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(codePage, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(codePage, 0, text.data(), wideLength, out.data(), length, nullptr, nullptr) != length) {
    return std::nullopt;
  }
  // MB_ERR_INVALID_CHARS makes invalid byte sequences fail instead of turning into U+FFFD.
  const int backLength = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, out.data(), length, nullptr, 0);
  if (backLength != wideLength) return std::nullopt;
  std::wstring back(static_cast<std::size_t>(backLength), L'\0');
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, out.data(), length, back.data(), backLength) != backLength ||
      back != text) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> ExactAnsi(const std::wstring& text) { return ExactNarrowText(text, CP_ACP); }

}  // namespace

std::optional<std::string> ExactNarrowText(std::wstring_view text, unsigned codePage) {
  if (text.empty()) return std::string();
  // Keeps the lengths inside the int values the Windows calls take, with room for a narrow form
  // several bytes longer per wide unit.
  if (text.size() > static_cast<std::size_t>(INT_MAX / 4)) return std::nullopt;
  // CP_ACP is resolved first, so a system whose ANSI page is UTF-8 takes the round-trip path
  // below.
  const UINT page = codePage == CP_ACP ? GetACP() : codePage;
  bool refused = false;
  if (page != CP_UTF8 && page != CP_UTF7) {
    std::optional<std::string> out = NarrowReportingSubstitutes(text, page, refused);
    // An exact result or a real substitution is final; only a refused flag continues to the round
    // trip.
    if (out || !refused) return out;
  }
  return NarrowByRoundTrip(text, page);
}

std::optional<std::uint8_t> AnsiSingleByte(wchar_t c) {
  if (c == L'\0') return std::nullopt;
  const std::optional<std::string> bytes = ExactAnsi(std::wstring(1, c));
  // A character that needs two bytes, such as a lead and trail byte, gives no key byte.
  if (!bytes || bytes->size() != 1) return std::nullopt;
  return static_cast<std::uint8_t>((*bytes)[0]);
}

PasswordKey MakeAnsiPasswordKey(std::wstring_view password) { return MakePasswordKey(password, AnsiSingleByte); }

std::optional<std::string> NarrowPathFor(const std::wstring& path) {
  if (std::optional<std::string> exact = ExactAnsi(path)) return exact;

  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::nullopt;
  const std::wstring folder = path.substr(0, slash);
  const DWORD needed = GetShortPathNameW(folder.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::vector<wchar_t> shortFolder(needed);
  const DWORD written = GetShortPathNameW(folder.c_str(), shortFolder.data(), needed);
  // written does not count the terminator, so a value at or above needed means the name grew
  // between the two calls.
  if (written == 0 || written >= needed) return std::nullopt;
  // substr(slash) keeps the separator; the file name must still convert exactly.
  return ExactAnsi(std::wstring(shortFolder.data(), written) + path.substr(slash));
}

}  // namespace pixora::format
