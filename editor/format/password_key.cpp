/*
 * Builds the XOR key of the locked kind from a password, refusing empty, overlong or unconvertible
 * ones, and applies a key to bytes.
 */
#include "password_key.h"

namespace pixora::format {

PasswordKey MakePasswordKey(std::wstring_view password, const AnsiByteOf& ansiByteOf) {
  PasswordKey key;
  if (password.empty()) {
    key.problem = PasswordProblem::Empty;
    return key;
  }
  if (password.size() > kMaxPasswordLength) {
    key.problem = PasswordProblem::TooLong;
    return key;
  }
  key.bytes.reserve(password.size());
  for (wchar_t c : password) {
    const std::optional<std::uint8_t> b = ansiByteOf(c);
    if (!b) {
      // Clears the bytes gathered so far, so a refused key carries none of the password.
      key.bytes.clear();
      key.problem = PasswordProblem::NotSingleByteAnsi;
      return key;
    }
    key.bytes.push_back(*b);
  }
  return key;
}

std::vector<std::uint8_t> XorWithKey(ByteView bytes, const std::vector<std::uint8_t>& key) {
  std::vector<std::uint8_t> out(bytes.data, bytes.data + bytes.size);
  const std::size_t keyLength = key.size();
  // The key repeats: with a 3-byte key, byte 4 uses key[4 % 3] = key[1].
  for (std::size_t i = 0; i < out.size(); ++i) out[i] ^= key[i % keyLength];
  return out;
}

}  // namespace pixora::format
