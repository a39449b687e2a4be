#include "core/config/font_description.h"

#include <vector>

#include "support/registry_rules.h"

namespace {

std::uint8_t FlagField(std::string_view field) { return LeadingDecimal(field) != 0 ? 1 : 0; }

}  // namespace

FontDescription ParseFontDescription(std::string_view value) {
  FontDescription font;
  std::vector<std::size_t> commas;
  for (std::size_t i = 0; i < value.size() && commas.size() < 5; ++i)
    if (value[i] == ',') commas.push_back(i);
  if (commas.empty()) return font;

  // Field n runs from behind comma n-1 to comma n; the last one taken (the
  // strike-out) runs to the end of the text.
  const auto field = [&](std::size_t n) {
    const std::size_t start = commas[n - 1] + 1;
    const std::size_t end = n < commas.size() ? commas[n] : value.size();
    return value.substr(start, end - start);
  };
  font.face = std::string(value.substr(0, commas[0]).substr(0, FontDescription::kMaxFaceChars));
  if (commas.size() >= 2) font.height = LeadingDecimal(field(1));
  if (commas.size() >= 3) font.weight = LeadingDecimal(field(2));
  if (commas.size() >= 4) font.italic = FlagField(field(3));
  if (commas.size() >= 5) {
    font.underline = FlagField(field(4));
    font.strikeOut = FlagField(field(5));
  }
  return font;
}
