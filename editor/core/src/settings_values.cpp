/*
 * Turns the text of setting fields into numbers. leadingNumber reads the number at the start of a
 * wide string, and roundHalfEven turns it into an int. The block-size and quality functions check
 * or convert that parsed value. Validity is checked on the unrounded value, while blockSize rounds
 * it, so "63.5" passes its range check as 63.5 and then becomes 64.
 */
#include "pixora/settings_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace pixora {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

double leadingNumber(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;

    // Collect sign, digits and fraction as narrow characters and let
    // from_chars convert them: exact to the last bit and independent of the
    // C locale's decimal point.
    std::string number;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        if (text[i] == L'-') number += '-';
        ++i;
    }
    bool anyDigit = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        number += static_cast<char>(text[i]);
        anyDigit = true;
    }
    if (i < text.size() && text[i] == L'.') {
        number += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            number += static_cast<char>(text[i]);
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A value beyond double's range comes back as the largest finite double with the text's sign.
    if (result.ec == std::errc::result_out_of_range)
        return number[0] == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return value;
}

int roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
    if (value <= lo) return std::numeric_limits<int>::min();
    if (value >= hi) return std::numeric_limits<int>::max();
    const double down = std::floor(value);
    const double fraction = value - down;
    double result = down;
    // Ties go to the even neighbour: 2.5 floors to 2, which is even, so 2; 3.5 floors to 3, odd,
    // so 4; -2.5 floors to -3, odd, so -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(down, 2.0) != 0.0)) result = down + 1.0;
    return static_cast<int>(result);
}

bool isValidBlockSize(std::wstring_view text) {
    const double v = leadingNumber(text);
    return v >= kMinBlockSize && v <= kMaxBlockSize;
}

int blockSize(std::wstring_view text) { return roundHalfEven(leadingNumber(text)); }

bool isValidQuality(std::wstring_view text) {
    const double v = leadingNumber(text);
    return v >= kMinQuality && v <= kMaxQuality;
}

std::uint8_t jpegQuality(std::wstring_view qualityText) {
    // Scales the setting by five around 50 and clamps the result to a byte: "10" gives 100, and
    // "-20" gives -50 and so 0.
    const int q = roundHalfEven(leadingNumber(qualityText) * 5.0 + 50.0);
    if (q < 0) return 0;
    if (q > 255) return 255;
    return static_cast<std::uint8_t>(q);
}

}  // namespace pixora
