/*
 * Keeps the registry rules that need no Windows calls. Root codes 1 to 3 are the only known roots,
 * value paths split at their last backslash, and stored number text is parsed the way atol reads
 * it, but clamped to 32 bits.
 */
#include "support/registry_rules.h"

#include <limits>
#include <utility>

#include "support/path_rules.h"

bool IsKnownRegistryRoot(int root) { return root >= RootClasses && root <= RootMachine; }

std::optional<RegistryHive> RegistryHiveFromName(std::string_view name) {
  if (name == "HKCR") return RegistryHive::ClassesRoot;
  if (name == "HKCU") return RegistryHive::CurrentUser;
  if (name == "HKLM") return RegistryHive::LocalMachine;
  if (name == "HKU") return RegistryHive::Users;
  return std::nullopt;
}

std::string_view FontsKeyPath(bool isNT) {
  return isNT ? "Microsoft\\Windows NT\\CurrentVersion\\Fonts" : "Microsoft\\Windows\\CurrentVersion\\Fonts";
}

ValuePath SplitValuePath(std::string_view path) {
  FolderAndName parts = SplitAtLastBackslash(path);
  return {std::move(parts.folder), std::move(parts.name)};
}

std::optional<std::string> TwoPartValuePath(int root, std::string_view key, std::string_view name) {
  if (!IsKnownRegistryRoot(root)) return std::nullopt;
  // Only the classes root takes key\name as given. The user and machine roots get "Software\" in
  // front, so key "App" and name "X" under RootUser become Software\App\X.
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
    // Digits are subtracted, so "2147483648" reaches -2147483648 exactly. The negative branch
    // keeps that value, and the positive branch clamps it to 2147483647.
    value = value * 10 - (text[i] - '0');
    // Resetting to kMin - 1 keeps value * 10 well inside int64 however many digits follow.
    if (value < kMin) value = kMin - 1;  // saturate; the sign is applied below
  }
  if (negative) return static_cast<std::int32_t>(value < kMin ? kMin : value);
  return static_cast<std::int32_t>(-value > kMax ? kMax : -value);
}
