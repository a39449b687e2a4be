#include "jpeg_naming.h"

#include <algorithm>
#include <string_view>

namespace pixora::format {

namespace {

// Only the ASCII letters of the two names matter, so an ASCII fold is enough
// and needs no locale.
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool ContainsIgnoringCase(const std::wstring& text, std::wstring_view lowerPart) {
  std::wstring lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
  return lower.find(lowerPart) != std::wstring::npos;
}

}  // namespace

std::wstring WithJpegExtension(const std::wstring& path) {
  if (ContainsIgnoringCase(path, L".jpg") || ContainsIgnoringCase(path, L".jpeg")) return path;
  return path + L".jpg";
}

int JpegQualityForSetting(int setting) { return std::clamp(setting, 1, 10) * 5 + 50; }

}  // namespace pixora::format
