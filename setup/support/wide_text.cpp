/*
 * Converts each part of a ScreenText to UTF-16 in turn, in the part's own code page, or in the
 * ANSI code page when that one is not installed. UTF-8 log text, window text and message boxes all
 * go through this one conversion.
 */
#include "support/wide_text.h"

#include <vector>

bool CodePageInstalled(unsigned codePage) { return codePage == kSystemCodePage || ::IsValidCodePage(codePage); }

LeadBytes SystemLeadBytes() {
  CPINFO info{};
  if (!::GetCPInfo(CP_ACP, &info)) return LeadBytes::OfCodePage(::GetACP());
  // Pairs of first and last lead byte, ended by a pair of zeros.
  std::vector<unsigned char> ranges;
  // LeadByte holds pairs of first and last byte, ended by a zero; the i + 1 bound keeps both reads
  // of a pair inside the array.
  for (std::size_t i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
    ranges.push_back(info.LeadByte[i]);
    ranges.push_back(info.LeadByte[i + 1]);
  }
  return LeadBytes::OfRanges(ranges);
}

namespace {

void AppendWide(std::wstring& out, const TextPart& part) {
  const UINT codePage = CodePageInstalled(part.codePage) ? part.codePage : CP_ACP;
  const int length = static_cast<int>(part.bytes.size());
  // The first call only measures the output, and the second writes it after what is already there.
  // An empty part, or one that fails to convert, adds nothing.
  const int wanted = ::MultiByteToWideChar(codePage, 0, part.bytes.data(), length, nullptr, 0);
  if (wanted <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(wanted));
  ::MultiByteToWideChar(codePage, 0, part.bytes.data(), length, &out[at], wanted);
}

}  // namespace

std::wstring WideText(const ScreenText& text) {
  std::wstring out;
  for (const TextPart& part : text.Parts()) AppendWide(out, part);
  return out;
}

std::string Utf8Text(const ScreenText& text) {
  const std::wstring wide = WideText(text);
  // On Windows wchar_t is 16 bits, so the wide buffer can be read as char16_t without copying.
  return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

void ShowText(HWND window, const ScreenText& text) { ::SetWindowTextW(window, WideText(text).c_str()); }

void ShowText(HWND dialog, int controlId, const ScreenText& text) {
  ::SetDlgItemTextW(dialog, controlId, WideText(text).c_str());
}

int ShowMessageBox(HWND owner, const ScreenText& text, const ScreenText& caption, UINT style) {
  return ::MessageBoxW(owner, WideText(text).c_str(), WideText(caption).c_str(), style);
}
