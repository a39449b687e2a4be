/*
 * Builds and opens sealed area files with libsodium. NewSealHeader draws a fresh salt and nonce,
 * DeriveSealKey turns a password into a 32-byte key with Argon2id under that header's salt and
 * cost, and BuildSealedAreaFile encrypts the area JPEG between the view JPEG and the trailer.
 * Reading goes the other way: ReadSealHeader parses and bounds the header, then OpenSealedArea
 * checks that the given header matches the stored bytes and decrypts. Both directions give the
 * cipher the same associated data, built from the encoded header, the encoded trailer and a digest
 * of the view JPEG, so the key must come from the very header that is written or read.
 */
#include "sealed_area.h"

#include <sodium.h>

#include <algorithm>
#include <limits>

namespace pixora::format {
namespace {

// These identifiers are written at bytes 5, 6 and 7, and ParseSealHeader refuses any other value
// there.
constexpr std::uint8_t kArgon2idId = 1;
constexpr std::uint8_t kXChaCha20Poly1305Id = 1;
constexpr std::uint8_t kLanes = 1;
constexpr std::size_t kDigestSize = 32;

// These checks tie the tag, key, nonce and salt sizes of the header layout to libsodium's own
// constants, so the layout cannot drift from the cipher and key function.
static_assert(kSealTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(kSealKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(std::tuple_size<decltype(SealHeader::nonce)>::value == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(std::tuple_size<decltype(SealHeader::salt)>::value == crypto_pwhash_SALTBYTES);

// sodium_init is safe to call again and from any thread; it picks the
// fastest implementations for this processor once.
bool SodiumReady() { return sodium_init() >= 0; }

// Header integers are big-endian whatever the processor's byte order; WriteBigEndian32 is the
// exact inverse.
std::uint32_t ReadBigEndian32(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

void WriteBigEndian32(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v >> 24);
  out[1] = static_cast<std::uint8_t>(v >> 16);
  out[2] = static_cast<std::uint8_t>(v >> 8);
  out[3] = static_cast<std::uint8_t>(v);
}

// Writing and deriving accept exactly the costs a reader accepts, so the program never makes a
// file it would refuse to open.
bool WithinBounds(const KeyCost& c) { return KeyCostAccepted(c); }

// A cost below the minimum is not "too costly": such a header is reported as damaged instead.
bool AboveMinimum(const KeyCost& c) { return c.passes >= kMinKeyCost.passes && c.memoryKiB >= kMinKeyCost.memoryKiB; }

// The header's layout, whatever its cost.
std::optional<SealHeader> ParseSealHeader(ByteView storedArea) {
  // The smallest area holds the 56-byte header, a JFIF signature's worth of ciphertext and the
  // 16-byte tag, since an opened area must start with that signature.
  if (storedArea.size < kSealHeaderSize + kJfifSignature.size() + kSealTagSize) return std::nullopt;
  const std::uint8_t* b = storedArea.data;
  if (!std::equal(kSealMagic.begin(), kSealMagic.end(), b)) return std::nullopt;
  // Both header versions parse; the version only decides how the password is prepared before
  // derivation.
  if ((b[4] != kSealHeaderVersionAsTyped && b[4] != kSealHeaderVersion) || b[5] != kArgon2idId ||
      b[6] != kXChaCha20Poly1305Id || b[7] != kLanes)
    return std::nullopt;
  SealHeader header;
  header.version = b[4];
  // The cost is taken as stored, without bounds; ReadSealHeader and AsksTooCostlyKey apply them
  // afterwards.
  header.cost = KeyCost{ReadBigEndian32(b + 8), ReadBigEndian32(b + 12)};
  std::copy(b + 16, b + 32, header.salt.begin());
  std::copy(b + 32, b + 56, header.nonce.begin());
  return header;
}

bool FitsTrailer(const AreaRect& a) {
  for (int v : {a.x, a.y, a.width, a.height}) {
    if (v < 0 || v > kMaxAreaCoordinate) return false;
  }
  return true;
}

// Header, whole trailer, digest of the covered picture: everything of the
// file but the ciphertext, which the tag covers itself.
std::vector<std::uint8_t> AssociatedData(const std::uint8_t* header, const std::uint8_t* trailer, ByteView viewJpeg) {
  // Building and opening must put header, trailer and digest in this same order, or the tag never
  // verifies.
  std::vector<std::uint8_t> ad(header, header + kSealHeaderSize);
  ad.insert(ad.end(), trailer, trailer + kTrailerSize);
  std::array<std::uint8_t, kDigestSize> digest{};
  // Unkeyed BLAKE2b over the whole view JPEG, 32 bytes, so any changed byte of the picture changes
  // the associated data.
  crypto_generichash(digest.data(), digest.size(), viewJpeg.data, viewJpeg.size, nullptr, 0);
  ad.insert(ad.end(), digest.begin(), digest.end());
  return ad;
}

}  // namespace

std::array<std::uint8_t, kSealHeaderSize> EncodeSealHeader(const SealHeader& header) {
  std::array<std::uint8_t, kSealHeaderSize> out{};
  std::copy(kSealMagic.begin(), kSealMagic.end(), out.begin());
  out[4] = header.version;
  out[5] = kArgon2idId;
  out[6] = kXChaCha20Poly1305Id;
  out[7] = kLanes;
  WriteBigEndian32(&out[8], header.cost.passes);
  WriteBigEndian32(&out[12], header.cost.memoryKiB);
  std::copy(header.salt.begin(), header.salt.end(), out.begin() + 16);
  std::copy(header.nonce.begin(), header.nonce.end(), out.begin() + 32);
  return out;
}

bool KeyCostAccepted(const KeyCost& c) {
  // Example: passes 32 with 131072 KiB is work 4,194,304, exactly kMaxKeyWork, and accepted;
  // passes 32 with 1,048,576 KiB is within each maximum but eight times that work, and refused.
  return AboveMinimum(c) && c.passes <= kMaxKeyCost.passes && c.memoryKiB <= kMaxKeyCost.memoryKiB &&
         std::uint64_t{c.passes} * c.memoryKiB <= kMaxKeyWork;
}

std::optional<SealHeader> ReadSealHeader(ByteView storedArea) {
  std::optional<SealHeader> header = ParseSealHeader(storedArea);
  if (!header || !KeyCostAccepted(header->cost)) return std::nullopt;
  return header;
}

bool AsksTooCostlyKey(ByteView storedArea) {
  const std::optional<SealHeader> header = ParseSealHeader(storedArea);
  // True only for a header that parses and meets the minimum but exceeds a maximum, so a cost
  // below the minimum still counts as damaged.
  return header && AboveMinimum(header->cost) && !KeyCostAccepted(header->cost);
}

std::optional<SealHeader> NewSealHeader(const KeyCost& cost) {
  if (!SodiumReady() || !WithinBounds(cost)) return std::nullopt;
  SealHeader header;
  header.cost = cost;
  // Every save draws a new salt, so the same password yields a different key per file, and a new
  // nonce for the encryption.
  randombytes_buf(header.salt.data(), header.salt.size());
  randombytes_buf(header.nonce.data(), header.nonce.size());
  return header;
}

std::optional<SecretBytes> DeriveSealKey(ByteView password, const SealHeader& header) {
  if (!SodiumReady() || !WithinBounds(header.cost)) return std::nullopt;
  // For kSealKeyCost, 131072 KiB gives 134,217,728 bytes; the check matters only where size_t is
  // narrower than 64 bits.
  const std::uint64_t memoryBytes = std::uint64_t{header.cost.memoryKiB} * 1024;
  if (memoryBytes > std::numeric_limits<std::size_t>::max()) return std::nullopt;
  SecretBytes key(kSealKeySize);
  // libsodium takes a null pointer for an empty password badly; any valid
  // address will do for zero bytes.
  static const char kNothing = 0;
  const char* text = password.size ? reinterpret_cast<const char*>(password.data) : &kNothing;
  // Any failure of crypto_pwhash, such as memory that cannot be had, yields no key.
  if (crypto_pwhash(key.data(), key.size(), text, password.size, header.salt.data(), header.cost.passes,
                    static_cast<std::size_t>(memoryBytes), crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::nullopt;
  }
  return key;
}

std::optional<std::vector<std::uint8_t>> BuildSealedAreaFile(ByteView viewJpeg, ByteView areaJpeg, const AreaRect& area,
                                                             const SealHeader& header, const SecretBytes& key) {
  if (!SodiumReady() || key.size() != kSealKeySize) return std::nullopt;
  if (!StartsWithJfifSignature(viewJpeg) || !StartsWithJfifSignature(areaJpeg) || !FitsTrailer(area))
    return std::nullopt;
  // Example: a 1000-byte area JPEG stores 56 + 1000 + 16 = 1072 bytes, which becomes the trailer's
  // areaSize.
  const std::uint64_t storedSize = std::uint64_t{kSealHeaderSize} + areaJpeg.size + kSealTagSize;
  if (storedSize > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

  Trailer trailer;
  trailer.area = area;
  trailer.areaSize = static_cast<std::uint32_t>(storedSize);
  trailer.kind = FileKind::SealedArea;
  // The trailer is encoded before encryption because it is part of the associated data; these same
  // bytes end the file.
  const auto trailerBytes = EncodeTrailer(trailer);
  const auto headerBytes = EncodeSealHeader(header);
  const std::vector<std::uint8_t> ad = AssociatedData(headerBytes.data(), trailerBytes.data(), viewJpeg);

  // View JPEG, header, ciphertext with tag, and trailer, allocated once at the final size.
  std::vector<std::uint8_t> file(viewJpeg.size + static_cast<std::size_t>(storedSize) + kTrailerSize);
  std::uint8_t* out = file.data();
  std::copy(viewJpeg.data, viewJpeg.data + viewJpeg.size, out);
  out += viewJpeg.size;
  std::copy(headerBytes.begin(), headerBytes.end(), out);
  out += kSealHeaderSize;
  unsigned long long sealedLength = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(out, &sealedLength, areaJpeg.data, areaJpeg.size, ad.data(), ad.size(),
                                             nullptr, header.nonce.data(), key.data());
  // sealedLength is the area size plus the 16-byte tag, which puts the trailer right after the
  // tag.
  out += sealedLength;
  std::copy(trailerBytes.begin(), trailerBytes.end(), out);
  return file;
}

std::optional<SecretBytes> OpenSealedArea(ByteView file, const Trailer& trailer, const SealHeader& header,
                                          const SecretBytes& key) {
  if (!SodiumReady() || key.size() != kSealKeySize) return std::nullopt;
  // Bounds are checked before subtracting, so a large areaSize cannot wrap the offset below.
  if (file.size < kTrailerSize || trailer.areaSize > file.size - kTrailerSize) return std::nullopt;
  // At least header and tag must be present; with fewer bytes the ciphertext length below would
  // underflow.
  if (trailer.areaSize < kSealHeaderSize + kSealTagSize) return std::nullopt;
  const std::size_t areaStart = file.size - kTrailerSize - trailer.areaSize;
  const std::uint8_t* stored = file.data + areaStart;
  // The header given must be the one in the file: the tag covers the stored
  // bytes, and the key was made from the header's salt and cost.
  const auto headerBytes = EncodeSealHeader(header);
  if (!std::equal(headerBytes.begin(), headerBytes.end(), stored)) return std::nullopt;

  const std::vector<std::uint8_t> ad =
      AssociatedData(stored, file.data + file.size - kTrailerSize, ByteView(file.data, areaStart));
  // Example: areaSize 1072 leaves 1016 sealed bytes and a 1000-byte area once the tag is removed.
  const std::size_t sealedLength = trailer.areaSize - kSealHeaderSize;
  SecretBytes area(sealedLength - kSealTagSize);
  unsigned long long areaLength = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(area.data(), &areaLength, nullptr, stored + kSealHeaderSize,
                                                 sealedLength, ad.data(), ad.size(), header.nonce.data(),
                                                 key.data()) != 0) {
    return std::nullopt;
  }
  // Even after the tag verifies, the area must begin with the JFIF signature, as
  // BuildSealedAreaFile required when sealing.
  if (!StartsWithJfifSignature(area.view())) return std::nullopt;
  return area;
}

}  // namespace pixora::format
