#pragma once
// Small JPEG-like byte strings for the format tests: the format only cares
// that they start with the JFIF signature, so the rest is a recognisable
// pattern that shows where each byte ended up.
#include <cstdint>
#include <vector>

#include "stored_area_format.h"

namespace pixora::format::testing {

inline std::vector<std::uint8_t> FakeJpeg(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  for (std::size_t i = 0; i < kJfifSignature.size() && i < size; ++i) bytes[i] = kJfifSignature[i];
  return bytes;
}

}  // namespace pixora::format::testing
