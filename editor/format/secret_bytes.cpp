/*
 * Clears secret buffers with sodium_memzero, skipping null or empty ones; wipe() then empties the
 * vector.
 */
#include "secret_bytes.h"

#include <sodium.h>

namespace pixora::format {

void WipeMemory(void* data, std::size_t size) noexcept {
  if (data && size) sodium_memzero(data, size);
}

void SecretBytes::wipe() noexcept {
  WipeMemory(bytes_.data(), bytes_.size());
  bytes_.clear();
}

}  // namespace pixora::format
