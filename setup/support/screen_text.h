#pragma once
// The way a text of the installer reaches the screen. Inside, every text is
// narrow; a text that is shown may mix bytes of two origins: those of a
// language file, written in the code page that file names, and those of
// the installer's own variables (product name, folders), which are in the
// system's code page. A ScreenText keeps each run of bytes with its code
// page, so that the window layer (wide_text.h) converts every part from the
// code page it was written in and shows the whole as UTF-16.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The system's ANSI code page, whatever it is (CP_ACP).
constexpr unsigned kSystemCodePage = 0;

struct TextPart {
  std::string bytes;
  unsigned codePage = kSystemCodePage;
};

class ScreenText {
public:
  ScreenText() = default;
  // A whole text in one code page.
  explicit ScreenText(std::string_view bytes, unsigned codePage = kSystemCodePage) { Append(bytes, codePage); }

  // Adds bytes; a run in the code page of the last part joins that part.
  void Append(std::string_view bytes, unsigned codePage);
  void Append(const ScreenText& text);

  const std::vector<TextPart>& Parts() const { return parts_; }
  // The bytes of all parts, as the narrow internals see the text.
  std::string Bytes() const;
  bool Empty() const { return parts_.empty(); }

  // The text with its first "%1" replaced by `argument` (whose parts keep
  // their code pages); later ones stay. A "%1" is only looked for inside
  // one part, never across two.
  ScreenText WithPlaceholder(const ScreenText& argument) const;

private:
  std::vector<TextPart> parts_;
};

bool operator==(const TextPart& a, const TextPart& b);

// What the language file's CodePage key says.
struct CodePageSetting {
  enum class Kind {
    System,    // no key, or an empty value: the system's code page, as files without it always were
    Named,     // a code page a narrow text can be converted from
    Unusable,  // a value that names no such code page (not a number, a UTF-16 page, ...)
  };
  Kind kind = Kind::System;
  unsigned codePage = kSystemCodePage;
};

// Reads the value of CodePage: decimal digits only, 1 to 65535, and not one
// of the pseudo code pages (0 to 3, 42) or the pages of UTF-16 and UTF-32
// (1200, 1201, 12000, 12001), whose texts are not byte strings.
CodePageSetting ParseLanguageCodePage(std::string_view value);

// The Windows character set whose fonts carry the glyphs of a code page
// (for a language file that names its code page but no CHARSET); -1 for a
// code page without one of its own (UTF-8, ...).
int CharsetOfCodePage(unsigned codePage);

// UTF-8 of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
