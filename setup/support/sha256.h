#pragma once
// SHA-256 (FIPS 180-4) of a byte string. The uninstall records are checked
// with it against the digests kept where only administrators can write, so
// it needs no system service and runs the same on every Windows version.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view bytes);

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
