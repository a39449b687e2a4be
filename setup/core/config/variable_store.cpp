/*
 * Keeps named text values and replaces %Name% references in them when they are read. Set stores
 * raw text. Get, GetBool and GetNumber expand a copy through ExpandTracked, which replaces the
 * leftmost known reference and rescans from the same spot. The loop stops at kMaxReplacements
 * replacements or before the text would exceed kMaxExpandedLength. GetScreenText runs the same
 * loop while tagging each byte with a code page, then cuts the result into runs of one code page
 * each. IsYesText and ReadUnsigned parse the expanded text for the flag and number reads.
 */
#include "core/config/variable_store.h"

#include <cstddef>
#include <limits>
#include <vector>

// A missing name returns an empty string and inserts nothing, so reading leaves the store
// unchanged. With expand false, the raw text is returned.
std::string VariableStore::Get(std::string_view name, bool expand) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::string();
  std::string value = found->second;
  if (expand) Expand(value);
  return value;
}

// An existing name has its value overwritten. A new name is copied into a new key.
void VariableStore::Set(std::string_view name, std::string_view value) {
  auto found = values_.find(name);
  if (found == values_.end())
    values_.emplace(std::string(name), std::string(value));
  else
    found->second.assign(value.data(), value.size());
}

// Returns the stored raw, unexpanded value, or null when the name is missing. Expansion uses it to
// tell unknown names from empty values.
const std::string* VariableStore::Find(std::string_view name) const {
  const auto found = values_.find(name);
  return found == values_.end() ? nullptr : &found->second;
}

// The expanded value is tested, and a missing name reads as empty, which gives false.
bool VariableStore::GetBool(std::string_view name) const { return IsYesText(Get(name)); }

// A missing name reads as empty, which ReadUnsigned turns into 0.
std::uint32_t VariableStore::GetNumber(std::string_view name, int base) const { return ReadUnsigned(Get(name), base); }

void VariableStore::Expand(std::string& text) const { ExpandTracked(text, nullptr, nullptr); }

// Each byte of the raw value starts tagged with the code page of the variable itself. Bytes
// inserted during expansion take the code page of the variable they came from. For example, with
// "Welcome to %ProductName%" and ProductName under another code page, the result holds two runs. A
// missing name gives an empty ScreenText.
ScreenText VariableStore::GetScreenText(std::string_view name, const CodePageOf& codePageOf) const {
  const std::string* value = Find(name);
  if (!value) return ScreenText();
  std::string text = *value;
  std::vector<unsigned> codePages(text.size(), codePageOf(name));
  ExpandTracked(text, &codePages, &codePageOf);
  ScreenText shown;
  // Each run extends from start to the first byte whose code page differs, so every run passed to
  // Append has one code page.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = start + 1;
    while (end < text.size() && codePages[end] == codePages[start]) ++end;
    shown.Append(std::string_view(text).substr(start, end - start), codePages[start]);
    start = end;
  }
  return shown;
}

// For each pair of "%" signs, the name between them is looked up. An unknown name only advances
// the scan past the opening "%". A known name is replaced, provided both bounds allow it. Hitting
// either bound returns at once, so the rest of the text stays unexpanded. The code-page vector,
// when given, is kept the same length as the text.
void VariableStore::ExpandTracked(std::string& text, std::vector<unsigned>* codePages,
                                  const CodePageOf* codePageOf) const {
  std::size_t position = 0;
  std::size_t replacements = 0;
  while (position < text.size()) {
    const std::size_t open = text.find('%', position);
    if (open == std::string::npos) return;
    const std::size_t close = text.find('%', open + 1);
    // A lone "%" with no closing partner ends the scan, which leaves text such as "100%"
    // unchanged.
    if (close == std::string::npos) return;
    const std::string_view name = std::string_view(text).substr(open + 1, close - open - 1);
    const std::string* value = Find(name);
    if (!value) {
      // The closing "%" may open the next reference.
      position = open + 1;
      continue;
    }
    const std::size_t referenceLength = close - open + 1;
    if (replacements == kMaxReplacements) return;
    // For example, "<%Big%>" is 7 bytes long with a 5-byte reference. A value of
    // kMaxExpandedLength - 1 bytes would give kMaxExpandedLength + 1, so the reference stays.
    if (text.size() - referenceLength + value->size() > kMaxExpandedLength) return;
    // Every inserted byte carries the code page of the variable it came
    // from; the name is read before the replacement overwrites it.
    if (codePages) {
      const unsigned codePage = (*codePageOf)(name);
      codePages->erase(codePages->begin() + static_cast<std::ptrdiff_t>(open),
                       codePages->begin() + static_cast<std::ptrdiff_t>(close + 1));
      codePages->insert(codePages->begin() + static_cast<std::ptrdiff_t>(open), value->size(), codePage);
    }
    // The position stays on the inserted value so that its own references
    // are expanded too.
    text.replace(open, referenceLength, *value);
    ++replacements;
    position = open;
  }
}

// Only the first character is looked at, so "10" and "yes" are yes, while " yes" and "true" are
// not.
bool IsYesText(std::string_view text) { return !text.empty() && (text[0] == 'Y' || text[0] == 'y' || text[0] == '1'); }

namespace {

// 99 marks a non-digit. It is larger than any allowed base, so the "< base" tests reject it.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Blanks are the space and the characters tab through carriage return, codes 9 to 13.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::uint32_t ReadUnsigned(std::string_view text, int base) {
  if (base < 2 || base > 36) return 0;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  // The prefix is skipped only when a hex digit follows it. "0x" and "0xg" are therefore read from
  // the '0', which gives 0.
  if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      DigitValue(text[i + 2]) < 16)
    i += 2;
  // The value is built up in 64 bits. Once it passes the 32-bit limit, it is held at kMax + 1. The
  // next step is then at most (kMax + 1) * 36 + 35, which cannot overflow and stays above the
  // limit.
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t value = 0;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(DigitValue(text[i]));
    if (value > kMax) value = kMax + 1;  // saturated; stays above the limit
  }
  // A saturated value returns 4294967295. For example, "4294967296" and longer digit strings both
  // read as this.
  return value > kMax ? static_cast<std::uint32_t>(kMax) : static_cast<std::uint32_t>(value);
}
