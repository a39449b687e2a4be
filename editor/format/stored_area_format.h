#pragma once
// Layout of Pixora's stored-area files: a JPEG of the covered view, then a
// hidden JPEG of the untouched area, then a 21-byte trailer that says where
// the area lies. Every JPEG viewer stops at the first end-of-image marker and
// shows the covered view; Pixora reads the trailer from the end of the file.
#include <array>
#include <cstdint>
#include <optional>

#include "byte_view.h"

namespace pixora::format {

// Every JPEG that Pixora writes starts with these bytes: SOI, APP0 of length
// 16, and "JFIF". The open kind rebuilds the hidden area's start from them,
// the locked kind checks a password against them.
inline constexpr std::array<std::uint8_t, 10> kJfifSignature = {0xFF, 0xD8, 0xFF, 0xE0, 0x00,
                                                                0x10, 0x4A, 0x46, 0x49, 0x46};

inline constexpr std::size_t kTrailerSize = 21;
inline constexpr std::uint8_t kOpenKindByte = 0xF1;
inline constexpr std::uint8_t kLockedKindByte = 0xF0;
// The sealed kind: the area encrypted under a key derived from the password
// (sealed_area.h). Earlier programs know only 0xF1 and 0xF0 and open such a
// file as the plain covered picture it starts with.
inline constexpr std::uint8_t kSealedKindByte = 0xF3;
inline constexpr std::array<std::uint8_t, 3> kMarker = {0x1F, 0x13, 0x92};
// Rectangle fields are stored in two bytes each.
inline constexpr int kMaxAreaCoordinate = 65535;

// The version byte that a program of this version writes and accepts at most.
constexpr std::uint8_t VersionByte(int major, int minor, int revision) {
  return static_cast<std::uint8_t>(major * 100 + minor * 10 + revision - 100);
}
inline constexpr std::uint8_t kProgramVersionByte = VersionByte(1, 2, 0);

// A file written by a later Pixora may use a layout this one cannot read.
constexpr bool IsWrittenByNewerProgram(std::uint8_t versionByte) { return versionByte > kProgramVersionByte; }

enum class FileKind { Plain, OpenArea, LockedArea, SealedArea };

struct AreaRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const AreaRect& a, const AreaRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

struct Trailer {
  AreaRect area;
  std::uint32_t areaSize = 0;  // length of the hidden area JPEG (N2)
  FileKind kind = FileKind::OpenArea;
  std::uint8_t version = kProgramVersionByte;
};

bool StartsWithJfifSignature(ByteView bytes);

// Looks only at the last five bytes: kind byte and marker. The open kind is
// tested first, then the locked and the sealed kind. Empty when the file is shorter than five bytes.
std::optional<FileKind> ClassifyFile(ByteView file);

// Trailer bytes for a stored-area file. `trailer.kind` must not be Plain and
// every rectangle field must lie in 0..65535 (checked by the writer).
std::array<std::uint8_t, kTrailerSize> EncodeTrailer(const Trailer& trailer);

// Reads the trailer at the end of a stored-area file. Empty when the file is
// not marked as a stored-area file, is shorter than the trailer, or when the
// area it describes does not lie inside the file or is too short to be a
// JPEG (fewer than the ten signature bytes).
std::optional<Trailer> ReadTrailer(ByteView file);

}  // namespace pixora::format
