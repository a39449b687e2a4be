/*
 * Builds and reads the unsealed kinds of stored-area file, each laid out as view JPEG, stored area
 * bytes, then an encoded trailer whose areaSize counts the stored bytes. Open areas keep the area
 * JPEG except that its first bytes are overwritten by a random prefix, which ExtractOpenArea
 * replaces with the JFIF signature again. Locked areas hold XorWithKey of the JPEG, and UnlockArea
 * accepts a key only when the result starts with the signature. InspectFile classifies a file,
 * reads its trailer and, for sealed files, its seal header, producing the trailer and header that
 * the readers here and in sealed_area take.
 */
#include "stored_area_file.h"

#include <algorithm>
#include <limits>

#include "password_key.h"

namespace pixora::format {
namespace {

// Each of x, y, width and height must lie in 0..kMaxAreaCoordinate; any negative value is refused.
bool FitsTrailer(const AreaRect& a) {
  for (int v : {a.x, a.y, a.width, a.height}) {
    if (v < 0 || v > kMaxAreaCoordinate) return false;
  }
  return true;
}

// The size limit exists because the trailer records the stored area size in 32 bits.
bool CanStore(ByteView viewJpeg, ByteView areaJpeg, const AreaRect& area) {
  return StartsWithJfifSignature(viewJpeg) && StartsWithJfifSignature(areaJpeg) && FitsTrailer(area) &&
         areaJpeg.size <= std::numeric_limits<std::uint32_t>::max();
}

std::vector<std::uint8_t> TrailerFor(const AreaRect& area, std::size_t storedAreaSize, FileKind kind) {
  Trailer trailer;
  trailer.area = area;
  // The narrowing cast relies on the caller having checked the size against the 32-bit limit.
  trailer.areaSize = static_cast<std::uint32_t>(storedAreaSize);
  trailer.kind = kind;
  const auto bytes = EncodeTrailer(trailer);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// View JPEG, then the already transformed area bytes, then the trailer.
std::vector<std::uint8_t> Assemble(ByteView viewJpeg, const std::vector<std::uint8_t>& storedArea, const AreaRect& area,
                                   FileKind kind) {
  const std::vector<std::uint8_t> trailerBytes = TrailerFor(area, storedArea.size(), kind);

  std::vector<std::uint8_t> file;
  // One reservation for all three parts, so the inserts below never reallocate.
  file.reserve(viewJpeg.size + storedArea.size() + trailerBytes.size());
  file.insert(file.end(), viewJpeg.data, viewJpeg.data + viewJpeg.size);
  file.insert(file.end(), storedArea.begin(), storedArea.end());
  file.insert(file.end(), trailerBytes.begin(), trailerBytes.end());
  return file;
}

}  // namespace

// Each byte is uniform over 0..255 from the given generator, so the same generator state gives the
// same prefix.
RandomPrefix DrawRandomPrefix(std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  RandomPrefix prefix{};
  for (auto& b : prefix) b = static_cast<std::uint8_t>(byte(rng));
  return prefix;
}

std::optional<std::vector<std::uint8_t>> BuildOpenAreaFile(ByteView viewJpeg, ByteView areaJpeg, const AreaRect& area,
                                                           const RandomPrefix& prefix) {
  if (!CanStore(viewJpeg, areaJpeg, area)) return std::nullopt;
  std::vector<std::uint8_t> stored(areaJpeg.data, areaJpeg.data + areaJpeg.size);
  // The prefix overwrites the leading bytes of the copy, including the JFIF signature CanStore
  // found there.
  std::copy(prefix.begin(), prefix.end(), stored.begin());
  return Assemble(viewJpeg, stored, area, FileKind::OpenArea);
}

std::optional<std::vector<std::uint8_t>> BuildOpenAreaFileInPlace(ByteView viewJpeg, std::vector<std::uint8_t> areaJpeg,
                                                                  const AreaRect& area, const RandomPrefix& prefix) {
  if (!CanStore(viewJpeg, areaJpeg, area)) return std::nullopt;
  // The trailer is made before the inserts because areaSize must count only the area bytes; after
  // the view JPEG goes in front, size() includes it.
  const std::vector<std::uint8_t> trailerBytes = TrailerFor(area, areaJpeg.size(), FileKind::OpenArea);
  std::copy(prefix.begin(), prefix.end(), areaJpeg.begin());
  // Reserving first lets the vector grow at most once; inserting the view JPEG at the front then
  // shifts the area bytes right.
  areaJpeg.reserve(viewJpeg.size + areaJpeg.size() + trailerBytes.size());
  areaJpeg.insert(areaJpeg.begin(), viewJpeg.data, viewJpeg.data + viewJpeg.size);
  areaJpeg.insert(areaJpeg.end(), trailerBytes.begin(), trailerBytes.end());
  return areaJpeg;
}

std::optional<std::vector<std::uint8_t>> BuildLockedAreaFile(ByteView viewJpeg, ByteView areaJpeg, const AreaRect& area,
                                                             const std::vector<std::uint8_t>& key) {
  if (!CanStore(viewJpeg, areaJpeg, area)) return std::nullopt;
  // An empty key or one longer than kMaxPasswordLength is refused before any bytes are combined.
  if (key.empty() || key.size() > kMaxPasswordLength) return std::nullopt;
  return Assemble(viewJpeg, XorWithKey(areaJpeg, key), area, FileKind::LockedArea);
}

FileInspection InspectFile(ByteView file) {
  FileInspection result;
  const std::optional<FileKind> kind = ClassifyFile(file);
  // The default verdict stands when ClassifyFile recognises nothing.
  if (!kind) return result;  // TooShort
  if (*kind == FileKind::Plain) {
    result.verdict = OpenVerdict::Plain;
    return result;
  }
  // The last byte is tested before ReadTrailer, so a file from a newer program is reported as
  // NewerVersion even if its trailer does not parse.
  if (IsWrittenByNewerProgram(file[file.size - 1])) {
    result.verdict = OpenVerdict::NewerVersion;
    return result;
  }
  const std::optional<Trailer> trailer = ReadTrailer(file);
  if (!trailer) {
    result.verdict = OpenVerdict::Damaged;
    return result;
  }
  if (*kind == FileKind::SealedArea) {
    const ByteView stored = StoredAreaBytes(file, *trailer);
    const std::optional<SealHeader> seal = ReadSealHeader(stored);
    if (!seal) {
      // A header refused only for its cost is told apart from one that is damaged in any other
      // way.
      result.verdict = AsksTooCostlyKey(stored) ? OpenVerdict::KeyTooCostly : OpenVerdict::Damaged;
      return result;
    }
    result.seal = *seal;
  }
  result.trailer = *trailer;
  switch (*kind) {
    case FileKind::OpenArea: result.verdict = OpenVerdict::OpenArea; break;
    case FileKind::LockedArea: result.verdict = OpenVerdict::LockedArea; break;
    default: result.verdict = OpenVerdict::SealedArea; break;
  }
  return result;
}

ByteView StoredAreaBytes(ByteView file, const Trailer& trailer) {
  // Checked again here so that a trailer from another file cannot make the
  // caller read outside this one.
  if (file.size < kTrailerSize || trailer.areaSize > file.size - kTrailerSize) return {};
  // The stored area ends just before the trailer and starts areaSize bytes earlier.
  const std::size_t offset = file.size - kTrailerSize - trailer.areaSize;
  return ByteView(file.data + offset, trailer.areaSize);
}

std::optional<std::vector<std::uint8_t>> ExtractOpenArea(ByteView file, const Trailer& trailer) {
  const ByteView stored = StoredAreaBytes(file, trailer);
  // An empty view from StoredAreaBytes, a trailer that does not fit, is refused here as well.
  if (stored.size < kJfifSignature.size()) return std::nullopt;
  std::vector<std::uint8_t> area(stored.data, stored.data + stored.size);
  // Puts the JFIF signature back over the bytes the random prefix replaced, giving a readable
  // JPEG.
  std::copy(kJfifSignature.begin(), kJfifSignature.end(), area.begin());
  return area;
}

std::optional<std::vector<std::uint8_t>> UnlockArea(ByteView file, const Trailer& trailer,
                                                    const std::vector<std::uint8_t>& key) {
  if (key.empty()) return std::nullopt;
  const ByteView stored = StoredAreaBytes(file, trailer);
  if (stored.size < kJfifSignature.size()) return std::nullopt;
  std::vector<std::uint8_t> area = XorWithKey(stored, key);
  // A wrong key almost never reproduces the signature, so this check is what rejects it.
  if (!StartsWithJfifSignature(area)) return std::nullopt;
  return area;
}

}  // namespace pixora::format
