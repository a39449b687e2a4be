#pragma once
// The key of the locked kind: the password's characters as single bytes of
// the system's ANSI code page. The conversion itself is the platform's job,
// so it comes in as a function; the rules about the key live here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "byte_view.h"

namespace pixora::format {

inline constexpr std::size_t kMaxPasswordLength = 257;

// Gives the single ANSI byte of a character, or nothing when the character
// has no single-byte form in the code page (double-byte, or unmappable).
using AnsiByteOf = std::function<std::optional<std::uint8_t>(wchar_t)>;

enum class PasswordProblem { None, Empty, TooLong, NotSingleByteAnsi };

struct PasswordKey {
  std::vector<std::uint8_t> bytes;
  PasswordProblem problem = PasswordProblem::None;
  bool usable() const { return problem == PasswordProblem::None; }
};

// A password that is empty, longer than 257 characters or has a character
// without a single-byte ANSI form gives no key: such a key would either not
// fit the stored layout or would lock an area that no one can type back.
PasswordKey MakePasswordKey(std::wstring_view password, const AnsiByteOf& ansiByteOf);

// Byte i of the result is bytes[i] XOR key[i mod key length]. The key must
// not be empty.
std::vector<std::uint8_t> XorWithKey(ByteView bytes, const std::vector<std::uint8_t>& key);

}  // namespace pixora::format
