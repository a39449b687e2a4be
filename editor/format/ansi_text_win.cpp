#include "ansi_text_win.h"

#include <windows.h>

#include <vector>

namespace pixora::format {
namespace {

// Exact conversion to the ANSI code page, or nothing when any character
// would be replaced by a default or best-fit character.
std::optional<std::string> ExactAnsi(const std::wstring& text) {
  if (text.empty()) return std::string();
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(),
                                         static_cast<int>(text.size()), nullptr, 0, nullptr, &usedDefault);
  if (length <= 0 || usedDefault) return std::nullopt;
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), static_cast<int>(text.size()), out.data(),
                      length, nullptr, &usedDefault);
  if (usedDefault) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::uint8_t> AnsiSingleByte(wchar_t c) {
  if (c == L'\0') return std::nullopt;
  const std::optional<std::string> bytes = ExactAnsi(std::wstring(1, c));
  if (!bytes || bytes->size() != 1) return std::nullopt;
  return static_cast<std::uint8_t>((*bytes)[0]);
}

PasswordKey MakeAnsiPasswordKey(std::wstring_view password) {
  return MakePasswordKey(password, AnsiSingleByte);
}

std::optional<std::string> NarrowPathFor(const std::wstring& path) {
  if (std::optional<std::string> exact = ExactAnsi(path)) return exact;

  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::nullopt;
  const std::wstring folder = path.substr(0, slash);
  const DWORD needed = GetShortPathNameW(folder.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::vector<wchar_t> shortFolder(needed);
  const DWORD written = GetShortPathNameW(folder.c_str(), shortFolder.data(), needed);
  if (written == 0 || written >= needed) return std::nullopt;
  return ExactAnsi(std::wstring(shortFolder.data(), written) + path.substr(slash));
}

}  // namespace pixora::format
