#include "support/registry_rules.h"

#include <limits>

bool IsKnownRegistryRoot(int root) { return root >= RootClasses && root <= RootMachine; }

ValuePath SplitValuePath(std::string_view path) {
  const std::size_t split = path.rfind('\\');
  if (split == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, split)), std::string(path.substr(split + 1))};
}

std::optional<std::string> TwoPartValuePath(int root, std::string_view key, std::string_view name) {
  if (!IsKnownRegistryRoot(root)) return std::nullopt;
  std::string path = root == RootClasses ? std::string() : std::string("Software\\");
  path += key;
  path += '\\';
  path += name;
  return path;
}

std::int32_t LeadingDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // Accumulate as a negative number so that the most negative value fits.
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 - (text[i] - '0');
    if (value < kMin) value = kMin - 1;  // saturate; the sign is applied below
  }
  if (negative) return static_cast<std::int32_t>(value < kMin ? kMin : value);
  return static_cast<std::int32_t>(-value > kMax ? kMax : -value);
}
