#pragma once
// Characters of an ANSI text. In the double-byte code pages of East Asia
// (932, 936, 949, 950) a lead byte opens a character of two bytes whose
// second byte may be any of 0x40..0xFE, backslash (0x5C) and '|' (0x7C)
// among them: "能" is 0x94 0x5C in code page 932. Path rules that look at
// single bytes would take such a byte for a separator or a forbidden
// character and cut a folder name in the middle of a character, so they
// walk the text character by character with the lead bytes of its code page.

#include <bitset>
#include <cstddef>
#include <string_view>
#include <vector>

class LeadBytes {
public:
  // No lead bytes: every byte a character of its own (single-byte pages,
  // UTF-8, whose bytes of a character never look like ASCII).
  LeadBytes() = default;
  // The lead bytes of a double-byte code page Windows uses as a system
  // code page; none for any other page.
  static LeadBytes OfCodePage(unsigned codePage);
  // The lead bytes in the ranges given as pairs of first and last byte
  // (the form the system reports them in); an odd last value is ignored.
  static LeadBytes OfRanges(const std::vector<unsigned char>& ranges);

  bool IsLead(char c) const { return lead_[static_cast<unsigned char>(c)]; }

private:
  std::bitset<256> lead_;
};

// The size in bytes of the character that starts at `position`: 2 for a
// lead byte followed by another byte, else 1.
std::size_t CharSizeAt(std::string_view text, std::size_t position, const LeadBytes& lead);

// Whether the text's last character is a backslash of its own, not the
// second byte of a double-byte character.
bool EndsInBackslash(std::string_view text, const LeadBytes& lead);

// The position of the first backslash character at or after `from` (a
// position where a character starts), or npos.
std::size_t FindBackslash(std::string_view text, std::size_t from, const LeadBytes& lead);
