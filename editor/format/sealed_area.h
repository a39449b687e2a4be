#pragma once
// The sealed kind of stored-area file: the area JPEG encrypted and
// authenticated (XChaCha20-Poly1305) under a key that Argon2id derives from
// the password. The area bytes before the trailer are a small header that
// says how the key was made, then the ciphertext with its tag:
//
//   offset  size  content
//   0       4     "PXSL"
//   4       1     header version: 1 = the password as typed, 2 = the
//                 password normalised to Unicode NFC first
//   5       1     key function, 1 = Argon2id (version 1.3)
//   6       1     cipher, 1 = XChaCha20-Poly1305 (IETF)
//   7       1     Argon2id lanes, 1
//   8       4     Argon2id passes, big-endian
//   12      4     Argon2id memory in KiB, big-endian
//   16      16    salt, random per save
//   32      24    nonce, random per save
//   56      n     the area JPEG, encrypted
//   56 + n  16    authentication tag
//
// The associated data is the header, the whole trailer (rectangle, size,
// kind, version) and a BLAKE2b-256 digest of the covered picture in front:
// a file whose area, trailer or picture was changed, cut or swapped with
// another's does not open, whatever the password.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "byte_view.h"
#include "secret_bytes.h"
#include "stored_area_format.h"

namespace pixora::format {

// What one password guess costs: Argon2id passes over this much memory.
struct KeyCost {
  std::uint32_t passes = 0;
  std::uint32_t memoryKiB = 0;
  friend bool operator==(const KeyCost& a, const KeyCost& b) {
    return a.passes == b.passes && a.memoryKiB == b.memoryKiB;
  }
};

// The cost the program seals with. Measured on the machines Pixora is built
// and tested on: the passes alone take over a quarter of a second of one
// core even for a guesser who reuses the memory, and a fresh 128 MiB costs
// about as much again.
inline constexpr KeyCost kSealKeyCost = {4, 128 * 1024};
// What a reader accepts from a file. Below the minimum Argon2id refuses.
// Above the maximum, eight times the program's own passes or memory, or
// eight times its work (passes times memory), a crafted file could make
// opening it take minutes, or more memory than the program has.
inline constexpr KeyCost kMinKeyCost = {1, 8};
inline constexpr std::uint32_t kMaxKeyCostFactor = 8;
inline constexpr KeyCost kMaxKeyCost = {kMaxKeyCostFactor * kSealKeyCost.passes,
                                        kMaxKeyCostFactor* kSealKeyCost.memoryKiB};
inline constexpr std::uint64_t kMaxKeyWork =
    std::uint64_t{kMaxKeyCostFactor} * kSealKeyCost.passes * kSealKeyCost.memoryKiB;

inline constexpr std::size_t kSealHeaderSize = 56;
inline constexpr std::size_t kSealTagSize = 16;
inline constexpr std::size_t kSealKeySize = 32;
inline constexpr std::array<std::uint8_t, 4> kSealMagic = {'P', 'X', 'S', 'L'};
// Files of version 1 keep opening with the password exactly as typed; every
// new file is version 2, whose password is the typed text in NFC, so that
// the same word typed on another keyboard or input method opens it.
inline constexpr std::uint8_t kSealHeaderVersionAsTyped = 1;
inline constexpr std::uint8_t kSealHeaderVersion = 2;

struct SealHeader {
  std::uint8_t version = kSealHeaderVersion;
  KeyCost cost;
  std::array<std::uint8_t, 16> salt{};
  std::array<std::uint8_t, 24> nonce{};
};

std::array<std::uint8_t, kSealHeaderSize> EncodeSealHeader(const SealHeader& header);

// Whether a reader takes a key of this cost: within kMinKeyCost..kMaxKeyCost
// and no more work than kMaxKeyWork.
bool KeyCostAccepted(const KeyCost& cost);

// The header at the start of a sealed area. Empty when the magic, version,
// key function, cipher or lanes are not the ones above, the cost is not
// accepted, or the area is too short to hold the header, a JPEG signature
// and the tag.
std::optional<SealHeader> ReadSealHeader(ByteView storedArea);

// Whether the area's header is sound in every way but asks for a key costlier
// than a reader takes: a file made to stall the program, or by a program
// with other limits. Such a file is refused before any key is made.
bool AsksTooCostlyKey(ByteView storedArea);

// Whether the key of this header is made from the password in NFC (else
// from the text as typed).
inline bool NormalizesPassword(const SealHeader& header) { return header.version >= kSealHeaderVersion; }

// A header for a new save: the current version, the given cost, fresh
// random salt and nonce.
// Empty only when the random source cannot be set up.
std::optional<SealHeader> NewSealHeader(const KeyCost& cost);

// One password guess: the key for `password` (any bytes, the program's are
// UTF-8) under the header's salt and cost. Empty when the memory for the
// derivation cannot be had.
std::optional<SecretBytes> DeriveSealKey(ByteView password, const SealHeader& header);

// View JPEG, sealed area, trailer with kind 0xF3. Empty when either JPEG does
// not start with the JFIF signature, the rectangle does not fit the trailer,
// or the key is not kSealKeySize bytes.
std::optional<std::vector<std::uint8_t>> BuildSealedAreaFile(ByteView viewJpeg, ByteView areaJpeg, const AreaRect& area,
                                                             const SealHeader& header, const SecretBytes& key);

// The area JPEG of a sealed file, once the tag proves that the key is right
// and that nothing in the area, the trailer or the picture changed. Empty
// otherwise; a wrong password and a changed file cannot be told apart.
// `trailer` and `header` must come from InspectFile of the same bytes.
std::optional<SecretBytes> OpenSealedArea(ByteView file, const Trailer& trailer, const SealHeader& header,
                                          const SecretBytes& key);

}  // namespace pixora::format
