/*
 * Keeps a shown text as a list of byte runs, each tagged with its code page, and joins a new run
 * to the last part when their code pages match. A placeholder is filled by splicing the argument's
 * parts in unchanged, so each keeps its own code page. The language file's CodePage value is
 * parsed here, a code page is mapped to a font character set, and UTF-16 is converted to UTF-8.
 */
#include "support/screen_text.h"

void ScreenText::Append(std::string_view bytes, unsigned codePage) {
  // Empty runs add no part, so no part is ever zero bytes long and Empty() stays true for a text
  // built only of empty runs.
  if (bytes.empty()) return;
  // Example: "ab" then "cd", both in 1252, give one part "abcd"; a following "x" in the system
  // page starts a second part.
  if (!parts_.empty() && parts_.back().codePage == codePage)
    parts_.back().bytes.append(bytes);
  else
    parts_.push_back(TextPart{std::string(bytes), codePage});
}

void ScreenText::Append(const ScreenText& text) {
  for (const TextPart& part : text.parts_) Append(part.bytes, part.codePage);
}

std::string ScreenText::Bytes() const {
  std::string bytes;
  for (const TextPart& part : parts_) bytes += part.bytes;
  return bytes;
}

ScreenText ScreenText::WithPlaceholder(const ScreenText& argument) const {
  ScreenText result;
  bool replaced = false;
  for (const TextPart& part : parts_) {
    // Once one "%1" is replaced, npos sends every later part through the plain copy, so later
    // "%1"s stay.
    const std::size_t at = replaced ? std::string::npos : part.bytes.find("%1");
    if (at == std::string::npos) {
      result.Append(part.bytes, part.codePage);
      continue;
    }
    result.Append(std::string_view(part.bytes).substr(0, at), part.codePage);
    // The argument's first part joins the prefix part when both have the same code page; an empty
    // prefix or suffix adds nothing, because Append skips empty runs.
    result.Append(argument);
    // at + 2 skips the two bytes of "%1".
    result.Append(std::string_view(part.bytes).substr(at + 2), part.codePage);
    replaced = true;
  }
  return result;
}

bool operator==(const TextPart& a, const TextPart& b) { return a.bytes == b.bytes && a.codePage == b.codePage; }

CodePageSetting ParseLanguageCodePage(std::string_view value) {
  using Kind = CodePageSetting::Kind;
  // An empty value is the System kind, the same as a missing key.
  if (value.empty()) return CodePageSetting{};
  constexpr unsigned kLargest = 65535;
  unsigned number = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return CodePageSetting{Kind::Unusable, kSystemCodePage};
    number = number * 10 + static_cast<unsigned>(c - '0');
    // The check after every digit keeps number from overflowing: "70000" is refused at its fifth
    // digit. Leading zeros pass, so "065001" gives 65001.
    if (number > kLargest) return CodePageSetting{Kind::Unusable, kSystemCodePage};
  }
  // CP_ACP, CP_OEMCP, CP_MACCP, CP_THREAD_ACP and CP_SYMBOL stand for other
  // pages or for none; UTF-16 and UTF-32 texts are no byte strings.
  constexpr unsigned kRefused[] = {0, 1, 2, 3, 42, 1200, 1201, 12000, 12001};
  // "0" and "000" both reach 0 here and are refused like the other listed values.
  for (const unsigned refused : kRefused)
    if (number == refused) return CodePageSetting{Kind::Unusable, kSystemCodePage};
  return CodePageSetting{Kind::Named, number};
}

int CharsetOfCodePage(unsigned codePage) {
  struct Pair {
    unsigned codePage;
    int charset;
  };
  // The ANSI code pages of Windows and the character sets of their fonts.
  constexpr Pair kTable[] = {
      {874, 222}, {932, 128},  {936, 134},  {949, 129},  {950, 136},  {1250, 238}, {1251, 204},
      {1252, 0},  {1253, 161}, {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186}, {1258, 163},
  };
  // Linear search; any code page not in the table, 65001 among them, gives -1.
  for (const Pair& pair : kTable)
    if (pair.codePage == codePage) return pair.charset;
  return -1;
}

namespace {

// Writes one code point as 1 to 4 bytes. The callers below pass at most 0x10FFFF, the largest
// value a surrogate pair can form.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string Utf8FromUtf16(std::u16string_view text) {
  constexpr std::uint32_t kReplacement = 0xFFFD;
  std::string out;
  // At most 3 bytes per UTF-16 unit: a character outside a pair needs up to 3, and a pair of two
  // units needs 4.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A pair combines into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, and both units are consumed.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}
