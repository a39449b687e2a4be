#pragma once
// The font values of the setup window ("face,height,weight,italic,underline,
// strikeout"), read into the fields of a Windows logical font without
// needing Windows: the Windows side copies them into a LOGFONTA.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct FontDescription {
  // The face field of a logical font is 32 bytes with its terminator.
  static constexpr std::size_t kMaxFaceChars = 31;

  std::string face = "Arial";
  std::int32_t height = -12;
  std::int32_t weight = 400;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 1;  // DEFAULT_CHARSET
  std::uint8_t quality = 2;  // PROOF_QUALITY
};

// A value that is empty or has no comma keeps every default, the face too.
// Otherwise the text before the first comma is the face (cut to 31
// characters), and each later field is taken only when another comma
// follows it: the height needs a second comma, the weight a third, italic a
// fourth, and underline and strike-out (the text after the fifth comma) a
// fifth. So "Tahoma,-11" keeps height -12 while "Tahoma,-11,700," sets
// height and weight. Numbers are signed decimals read as far as they go;
// italic, underline and strike-out are on for any non-zero number.
FontDescription ParseFontDescription(std::string_view value);
