#pragma once
// Reading the two settings from the text of their boxes: the number at the
// start of the text, and the rounding the editor applies to it.
#include <cstdint>
#include <string_view>

namespace pixora {

// The number at the start of `text`: leading blanks and tabs are skipped, then
// an optional sign, digits and an optional decimal fraction are read; anything
// after that is ignored. A text that does not start with a number gives 0.
double leadingNumber(std::wstring_view text);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4). Values beyond the int range are clamped to it.
int roundHalfEven(double value);

inline constexpr int kMinBlockSize = 2;
inline constexpr int kMaxBlockSize = 64;
inline constexpr int kMinQuality = 1;
inline constexpr int kMaxQuality = 10;

// The block-size text is accepted when its value (before rounding) lies
// within 2 to 64; the mosaic then uses the rounded value.
bool isValidBlockSize(std::wstring_view text);
int blockSize(std::wstring_view text);

// The quality text is accepted when its value lies within 1 to 10.
bool isValidQuality(std::wstring_view text);

// The quality handed to the JPEG writer: value x 5 + 50, rounded halves to
// even, as a byte (quality 1 -> 55, 7 -> 85, 10 -> 100). Only meaningful for
// an accepted quality text.
std::uint8_t jpegQuality(std::wstring_view qualityText);

}  // namespace pixora
