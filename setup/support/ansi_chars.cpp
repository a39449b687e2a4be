/*
 * Builds lead-byte sets for the East Asian double-byte code pages and walks text one character at
 * a time, so that a trail byte of 0x5C is not taken for a backslash.
 */
#include "support/ansi_chars.h"

LeadBytes LeadBytes::OfCodePage(unsigned codePage) {
  switch (codePage) {
    case 932: return OfRanges({0x81, 0x9F, 0xE0, 0xFC});
    case 936:
    case 949:
    case 950: return OfRanges({0x81, 0xFE});
    default: return LeadBytes();
  }
}

LeadBytes LeadBytes::OfRanges(const std::vector<unsigned char>& ranges) {
  LeadBytes lead;
  for (std::size_t i = 0; i + 1 < ranges.size(); i += 2)
    for (unsigned byte = ranges[i]; byte <= ranges[i + 1]; ++byte) lead.lead_.set(byte);
  return lead;
}

std::size_t CharSizeAt(std::string_view text, std::size_t position, const LeadBytes& lead) {
  // A lead byte in the last position counts as a single byte, so the walk never steps past the
  // end.
  return lead.IsLead(text[position]) && position + 1 < text.size() ? 2 : 1;
}

bool EndsInBackslash(std::string_view text, const LeadBytes& lead) {
  // Only a walk from the start tells a trail byte from a character.
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); i += CharSizeAt(text, i, lead)) last = i;
  // Example in code page 932: for 0x94 0x5C the last character starts at 0, not at 1, so the
  // result is false.
  return last != std::string_view::npos && last == text.size() - 1 && text[last] == '\\';
}

std::size_t FindBackslash(std::string_view text, std::size_t from, const LeadBytes& lead) {
  for (std::size_t i = from; i < text.size(); i += CharSizeAt(text, i, lead))
    if (text[i] == '\\') return i;
  return std::string_view::npos;
}
