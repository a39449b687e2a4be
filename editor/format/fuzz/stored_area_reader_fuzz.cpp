// Feeds arbitrary bytes to everything that reads an opened file: the
// classification, the trailer, the version check and the extraction of the
// hidden area. AddressSanitizer turns any read outside the input into a
// crash; the checks below turn a wrong answer into one.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "password_key.h"
#include "stored_area_file.h"

namespace {

using namespace pixora::format;

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckReader(ByteView file) {
  const FileInspection inspection = InspectFile(file);
  const bool stored = inspection.verdict == OpenVerdict::OpenArea || inspection.verdict == OpenVerdict::LockedArea;
  if (!stored) return;

  const ByteView area = StoredAreaBytes(file, inspection.trailer);
  Require(area.size == inspection.trailer.areaSize);
  Require(area.data + area.size + kTrailerSize == file.data + file.size);

  if (inspection.verdict == OpenVerdict::OpenArea) {
    const auto extracted = ExtractOpenArea(file, inspection.trailer);
    Require(extracted && extracted->size() == area.size && StartsWithJfifSignature(*extracted));
  } else {
    // The key is taken from the data so that the fuzzer can find right ones.
    const std::vector<std::uint8_t> key(file.data, file.data + std::min<std::size_t>(file.size, 3));
    if (const auto unlocked = UnlockArea(file, inspection.trailer, key)) {
      Require(unlocked->size() == area.size && StartsWithJfifSignature(*unlocked));
    }
  }
}

// Whatever the input, a file built from it must read back as written.
void CheckRoundTrip(ByteView data) {
  std::vector<std::uint8_t> jpeg(kJfifSignature.begin(), kJfifSignature.end());
  jpeg.insert(jpeg.end(), data.data, data.data + data.size);
  const AreaRect rect = {static_cast<int>(data.size % 65536), 7, 0, 65535};
  const auto file = BuildLockedAreaFile(jpeg, jpeg, rect, {'k', 'e', 'y'});
  Require(file.has_value());
  const FileInspection inspection = InspectFile(*file);
  Require(inspection.verdict == OpenVerdict::LockedArea && inspection.trailer.area == rect);
  Require(UnlockArea(*file, inspection.trailer, {'k', 'e', 'y'}) == jpeg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView file(data, size);
  (void)ClassifyFile(file);
  (void)ReadTrailer(file);
  CheckReader(file);
  CheckRoundTrip(file);
  return 0;
}
