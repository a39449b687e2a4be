#include "core/config/variable_store.h"

#include <limits>

std::string VariableStore::Get(std::string_view name, bool expand) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::string();
  std::string value = found->second;
  if (expand) Expand(value);
  return value;
}

void VariableStore::Set(std::string_view name, std::string_view value) {
  auto found = values_.find(name);
  if (found == values_.end())
    values_.emplace(std::string(name), std::string(value));
  else
    found->second.assign(value.data(), value.size());
}

const std::string* VariableStore::Find(std::string_view name) const {
  const auto found = values_.find(name);
  return found == values_.end() ? nullptr : &found->second;
}

bool VariableStore::GetBool(std::string_view name) const { return IsYesText(Get(name)); }

std::uint32_t VariableStore::GetNumber(std::string_view name, int base) const { return ReadUnsigned(Get(name), base); }

void VariableStore::Expand(std::string& text) const {
  std::size_t position = 0;
  std::size_t replacements = 0;
  while (position < text.size()) {
    const std::size_t open = text.find('%', position);
    if (open == std::string::npos) return;
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string::npos) return;
    const std::string* value = Find(std::string_view(text).substr(open + 1, close - open - 1));
    if (!value) {
      // The closing "%" may open the next reference.
      position = open + 1;
      continue;
    }
    const std::size_t referenceLength = close - open + 1;
    if (replacements == kMaxReplacements) return;
    if (text.size() - referenceLength + value->size() > kMaxExpandedLength) return;
    // The position stays on the inserted value so that its own references
    // are expanded too.
    text.replace(open, referenceLength, *value);
    ++replacements;
    position = open;
  }
}

bool IsYesText(std::string_view text) { return !text.empty() && (text[0] == 'Y' || text[0] == 'y' || text[0] == '1'); }

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::uint32_t ReadUnsigned(std::string_view text, int base) {
  if (base < 2 || base > 36) return 0;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      DigitValue(text[i + 2]) < 16)
    i += 2;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t value = 0;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(DigitValue(text[i]));
    if (value > kMax) value = kMax + 1;  // saturated; stays above the limit
  }
  return value > kMax ? static_cast<std::uint32_t>(kMax) : static_cast<std::uint32_t>(value);
}
