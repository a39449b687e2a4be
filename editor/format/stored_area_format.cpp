/*
 * Reads and writes the 21-byte trailer at the end of a stored-area file. ClassifyFile looks only
 * at the last five bytes, and ReadTrailer calls it first before decoding the big-endian fields;
 * EncodeTrailer writes the same layout. Offsets from the trailer's start are: 4..11 for the four
 * rectangle values at two bytes each, 12..15 for the area size, 16 for the kind byte, 17..19 for
 * the marker and 20 for the version. So ClassifyFile's position file.size - 5 is offset 16 of a
 * trailer.
 */
#include "stored_area_format.h"

#include <algorithm>

namespace pixora::format {
namespace {

// Widens to 32 bits before shifting, so that ReadBigEndian32 can shift this result by 16 more;
// bytes 0x12 0x34 give 0x1234.
std::uint32_t ReadBigEndian16(ByteView b, std::size_t at) { return (std::uint32_t{b[at]} << 8) | b[at + 1]; }

std::uint32_t ReadBigEndian32(ByteView b, std::size_t at) {
  return (ReadBigEndian16(b, at) << 16) | ReadBigEndian16(b, at + 2);
}

// Keeps only the low 16 bits of value: 70000 (0x11170) would be stored as 0x11 0x70, which reads
// back as 4464.
void WriteBigEndian16(std::uint8_t* out, int value) {
  out[0] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  out[1] = static_cast<std::uint8_t>(value & 0xFF);
}

void WriteBigEndian32(std::uint8_t* out, std::uint32_t value) {
  WriteBigEndian16(out, static_cast<int>(value >> 16));
  WriteBigEndian16(out + 2, static_cast<int>(value & 0xFFFF));
}

// Any other kind, Plain included, maps to the open byte 0xF1.
std::uint8_t KindByte(FileKind kind) {
  switch (kind) {
    case FileKind::LockedArea: return kLockedKindByte;
    case FileKind::SealedArea: return kSealedKindByte;
    default: return kOpenKindByte;
  }
}

}  // namespace

// The length test comes first so that std::equal never reads ten bytes from a shorter buffer.
bool StartsWithJfifSignature(ByteView bytes) {
  return bytes.size >= kJfifSignature.size() && std::equal(kJfifSignature.begin(), kJfifSignature.end(), bytes.data);
}

std::optional<FileKind> ClassifyFile(ByteView file) {
  // The last five bytes are the kind byte, the three-byte marker and the version byte.
  if (file.size < 5) return std::nullopt;
  const std::size_t kindAt = file.size - 5;
  // The marker lies at size-4..size-2, between the kind byte and the final version byte, which is
  // not checked here.
  const bool marked = std::equal(kMarker.begin(), kMarker.end(), file.data + kindAt + 1);
  if (marked && file[kindAt] == kOpenKindByte) return FileKind::OpenArea;
  if (marked && file[kindAt] == kLockedKindByte) return FileKind::LockedArea;
  if (marked && file[kindAt] == kSealedKindByte) return FileKind::SealedArea;
  // A file with the marker but an unknown kind byte also counts as Plain.
  return FileKind::Plain;
}

std::array<std::uint8_t, kTrailerSize> EncodeTrailer(const Trailer& trailer) {
  std::array<std::uint8_t, kTrailerSize> out{};  // bytes 0..3 stay zero
  WriteBigEndian16(&out[4], trailer.area.x);
  WriteBigEndian16(&out[6], trailer.area.y);
  WriteBigEndian16(&out[8], trailer.area.width);
  WriteBigEndian16(&out[10], trailer.area.height);
  WriteBigEndian32(&out[12], trailer.areaSize);
  out[16] = KindByte(trailer.kind);
  std::copy(kMarker.begin(), kMarker.end(), out.begin() + 17);
  out[20] = trailer.version;
  return out;
}

std::optional<Trailer> ReadTrailer(ByteView file) {
  const std::optional<FileKind> kind = ClassifyFile(file);
  // Classification needs only five bytes, so the full trailer length is tested separately; a
  // 10-byte file with a valid kind byte and marker is refused here.
  if (!kind || *kind == FileKind::Plain || file.size < kTrailerSize) return std::nullopt;

  // The trailer starts here. For a 100-byte file start is 79, so the check below accepts an area
  // size of 10..79.
  const std::size_t start = file.size - kTrailerSize;
  Trailer t;
  t.kind = *kind;
  t.area.x = static_cast<int>(ReadBigEndian16(file, start + 4));
  t.area.y = static_cast<int>(ReadBigEndian16(file, start + 6));
  t.area.width = static_cast<int>(ReadBigEndian16(file, start + 8));
  t.area.height = static_cast<int>(ReadBigEndian16(file, start + 10));
  t.areaSize = ReadBigEndian32(file, start + 12);
  // The version is taken as stored; nothing here compares it with kProgramVersionByte.
  t.version = file[file.size - 1];

  // The area sits right before the trailer; a size that reaches past the
  // start of the file, or cannot even hold the JPEG signature, is damage.
  if (t.areaSize > start || t.areaSize < kJfifSignature.size()) return std::nullopt;
  return t;
}

}  // namespace pixora::format
