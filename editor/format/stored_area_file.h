#pragma once
// Building and taking apart whole stored-area files, given the JPEG bytes
// that the JPEG writer produced. No file access here: the program reads and
// writes the bytes; these functions decide what they are.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "byte_view.h"
#include "sealed_area.h"
#include "stored_area_format.h"

namespace pixora::format {

using RandomPrefix = std::array<std::uint8_t, 10>;

// Ten bytes, each uniformly 0..255, that hide the area JPEG's signature in
// the open kind so that a scan for JPEG starts does not find the area.
RandomPrefix DrawRandomPrefix(std::mt19937& rng);

// Open kind: view JPEG, area JPEG with its first ten bytes replaced by
// `prefix`, trailer with kind 0xF1. Empty when either JPEG does not start
// with the JFIF signature (the reader could not rebuild or check it), or the
// rectangle does not fit the trailer's 16-bit fields.
std::optional<std::vector<std::uint8_t>> BuildOpenAreaFile(ByteView viewJpeg, ByteView areaJpeg, const AreaRect& area,
                                                           const RandomPrefix& prefix);

// The same file, built in the area JPEG's own buffer (moved in): on a
// covered photo the area is the largest buffer of a save, and no second copy
// of it is made while the file is put together. With room reserved in the
// buffer for the view and the trailer, nothing is copied but the view.
std::optional<std::vector<std::uint8_t>> BuildOpenAreaFileInPlace(ByteView viewJpeg, std::vector<std::uint8_t> areaJpeg,
                                                                  const AreaRect& area, const RandomPrefix& prefix);

// Locked kind: as above, but every byte of the area JPEG is XORed with the
// password key and the kind is 0xF0. Empty also for an empty or too long key.
std::optional<std::vector<std::uint8_t>> BuildLockedAreaFile(ByteView viewJpeg, ByteView areaJpeg, const AreaRect& area,
                                                             const std::vector<std::uint8_t>& key);

// What the program should do with the bytes of a file it opens, in the
// order the checks are made: too short to classify, plain picture, written by
// a newer program (refused before anything else is read), damaged trailer
// (or sealed header), or a stored-area file of one of the three kinds with
// its trailer. KeyTooCostly: a sealed area whose key would cost more than a
// reader takes (its picture opens, its area cannot).
enum class OpenVerdict { TooShort, Plain, NewerVersion, Damaged, KeyTooCostly, OpenArea, LockedArea, SealedArea };

struct FileInspection {
  OpenVerdict verdict = OpenVerdict::TooShort;
  Trailer trailer;  // filled for OpenArea, LockedArea and SealedArea
  SealHeader seal;  // filled for SealedArea
};

FileInspection InspectFile(ByteView file);

// The hidden area bytes as they lie in the file (right before the trailer).
// `trailer` must come from ReadTrailer/InspectFile of the same bytes;
// anything else gives an empty view.
ByteView StoredAreaBytes(ByteView file, const Trailer& trailer);

// Open kind: the area JPEG with its signature put back. Empty when the
// trailer does not describe this file.
std::optional<std::vector<std::uint8_t>> ExtractOpenArea(ByteView file, const Trailer& trailer);

// Locked kind: the area XORed with the key. Empty when the key is empty or
// wrong, i.e. the result does not start with the JFIF signature.
std::optional<std::vector<std::uint8_t>> UnlockArea(ByteView file, const Trailer& trailer,
                                                    const std::vector<std::uint8_t>& key);

}  // namespace pixora::format
