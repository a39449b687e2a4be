#pragma once
// A read-only window on bytes held elsewhere (a whole file, a JPEG in memory).
// C++17 has no std::span; this is the small part of it the file code needs.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixora::format {

struct ByteView {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;

  ByteView() = default;
  ByteView(const std::uint8_t* bytes, std::size_t count) : data(bytes), size(count) {}
  ByteView(const std::vector<std::uint8_t>& bytes) : data(bytes.data()), size(bytes.size()) {}

  std::uint8_t operator[](std::size_t i) const { return data[i]; }
};

}  // namespace pixora::format
