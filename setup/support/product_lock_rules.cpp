/*
 * Hashes a product name, folded to lower case, into a fixed lock-object name, and ProductLockName
 * puts the Global session prefix in front of that name.
 */
#include "support/product_lock_rules.h"

#include <cstdint>

namespace {

constexpr char kGlobalPrefix[] = "Global\\";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ProductLockNameWithoutNamespace(std::string_view productName) {
  // FNV-1a, 64 bits: two products of one machine never meet in practice.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : productName) {
    // Only ASCII letters are folded, so "ABC" and "abc" hash alike and share one lock.
    hash ^= static_cast<unsigned char>(LowerAscii(c));
    hash *= 1099511628211ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "PixoraSetup.Product.";
  // Writes the 64-bit hash as sixteen lowercase hex digits, highest nibble first, with shifts of
  // 60, 56 and so on down to 0.
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
  return name;
}

std::string ProductLockName(std::string_view productName) {
  return kGlobalPrefix + ProductLockNameWithoutNamespace(productName);
}
