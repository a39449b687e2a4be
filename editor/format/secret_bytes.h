#pragma once
// Bytes that must not outlive their use in memory: a password, a key, an
// unlocked area. The buffer is allocated once at its final size (no growth
// leaves copies behind in freed memory) and wiped when the owner lets go.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "byte_view.h"

namespace pixora::format {

class SecretBytes {
public:
  SecretBytes() = default;
  explicit SecretBytes(std::size_t size) : bytes_(size) {}
  SecretBytes(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
  ~SecretBytes() { wipe(); }

  SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
  SecretBytes& operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
      wipe();
      bytes_ = std::move(other.bytes_);
      other.bytes_.clear();
    }
    return *this;
  }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  ByteView view() const { return ByteView(bytes_.data(), bytes_.size()); }
  // For readers that take a vector; the bytes stay owned (and wiped) here.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  // Clears the bytes in a way the compiler may not leave out, then empties.
  void wipe() noexcept;

private:
  std::vector<std::uint8_t> bytes_;
};

// The same clearing for any buffer a caller holds.
void WipeMemory(void* data, std::size_t size) noexcept;

}  // namespace pixora::format
