// Feeds arbitrary bytes to the reader of the sealed kind: the header at the
// start of the area and, when the header asks for a cost small enough to try
// quickly, the whole opening with a password taken from the input.
// AddressSanitizer turns any read outside the input into a crash; the checks
// below turn a wrong answer into one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sealed_area.h"
#include "stored_area_file.h"

namespace {

using namespace pixora::format;

void Require(bool condition) {
  if (!condition) std::abort();
}

// A header read back encodes to the very bytes it was read from.
void CheckHeader(ByteView bytes) {
  const auto header = ReadSealHeader(bytes);
  if (!header) return;
  const auto encoded = EncodeSealHeader(*header);
  Require(std::equal(encoded.begin(), encoded.end(), bytes.data));
  Require(header->cost.passes >= kMinKeyCost.passes && header->cost.passes <= kMaxKeyCost.passes);
  Require(header->cost.memoryKiB >= kMinKeyCost.memoryKiB && header->cost.memoryKiB <= kMaxKeyCost.memoryKiB);
}

bool Cheap(const KeyCost& cost) { return cost.passes <= 2 && cost.memoryKiB <= 64; }

void CheckFile(ByteView file) {
  const FileInspection inspection = InspectFile(file);
  if (inspection.verdict != OpenVerdict::SealedArea) return;
  Require(inspection.trailer.areaSize >= kSealHeaderSize + kSealTagSize + kJfifSignature.size());
  if (!Cheap(inspection.seal.cost)) return;
  const ByteView password(file.data, std::min<std::size_t>(file.size, 4));
  const auto key = DeriveSealKey(password, inspection.seal);
  Require(key.has_value());
  if (const auto area = OpenSealedArea(file, inspection.trailer, inspection.seal, *key)) {
    // Only a forged tag could get here; whatever opens is a JPEG of the
    // size the trailer gives.
    Require(area->size() == inspection.trailer.areaSize - kSealHeaderSize - kSealTagSize);
    Require(StartsWithJfifSignature(area->view()));
  }
}

// Whatever the input, a file sealed around it opens again with its password
// and with no other.
void CheckRoundTrip(ByteView data) {
  std::vector<std::uint8_t> jpeg(kJfifSignature.begin(), kJfifSignature.end());
  jpeg.insert(jpeg.end(), data.data, data.data + std::min<std::size_t>(data.size, 512));
  const auto header = NewSealHeader(KeyCost{1, 8});
  Require(header.has_value());
  const ByteView password(data.data, std::min<std::size_t>(data.size, 8));
  const auto key = DeriveSealKey(password, *header);
  Require(key.has_value());
  const AreaRect rect = {static_cast<int>(data.size % 65536), 3, 65535, 0};
  const auto file = BuildSealedAreaFile(jpeg, jpeg, rect, *header, *key);
  Require(file.has_value());
  const FileInspection inspection = InspectFile(*file);
  Require(inspection.verdict == OpenVerdict::SealedArea && inspection.trailer.area == rect);
  const auto area = OpenSealedArea(*file, inspection.trailer, inspection.seal, *key);
  Require(area && area->bytes() == jpeg);
  const std::uint8_t other[] = {'n', 'o', 't', ' ', 'i', 't'};
  const auto otherKey = DeriveSealKey(ByteView(other, sizeof other), *header);
  Require(otherKey && !OpenSealedArea(*file, inspection.trailer, inspection.seal, *otherKey));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView bytes(data, size);
  CheckHeader(bytes);
  CheckFile(bytes);
  CheckRoundTrip(bytes);
  return 0;
}
