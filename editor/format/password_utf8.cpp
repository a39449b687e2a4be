/*
 * Encodes a UTF-16 password as UTF-8 into SecretBytes and refuses unpaired surrogates. Encode runs
 * twice: first it only counts the bytes, then it writes them into a buffer of exactly that size.
 */
#include "password_utf8.h"

#include <cstdint>

namespace pixora::format {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Walks the text once per call: first to count the bytes, then to write
// them into a buffer of exactly that size. `out` null only counts.
std::optional<std::size_t> Encode(std::u16string_view text, std::uint8_t* out) {
  std::size_t n = 0;
  auto put = [&](std::uint32_t byte) {
    if (out) out[n] = static_cast<std::uint8_t>(byte);
    ++n;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (IsHighSurrogate(text[i])) {
      if (i + 1 == text.size() || !IsLowSurrogate(text[i + 1])) return std::nullopt;
      // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is
      // encoded as four bytes.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (IsLowSurrogate(text[i])) {
      // A low surrogate without a high one before it is refused.
      return std::nullopt;
    }
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | (c >> 18));
      put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
  }
  return n;
}

}  // namespace

std::optional<SecretBytes> PasswordUtf8(std::u16string_view text) {
  const std::optional<std::size_t> size = Encode(text, nullptr);
  if (!size) return std::nullopt;
  SecretBytes utf8(*size);
  // Cannot fail: the counting pass already accepted this same text.
  Encode(text, utf8.data());
  return utf8;
}

}  // namespace pixora::format
