/*
 * Builds open and locked files and reads them back through InspectFile, ExtractOpenArea,
 * UnlockArea and StoredAreaBytes. Each file is a plain view JPEG, then the stored area, then a
 * 21-byte trailer. Open files replace the area's first ten bytes, its JFIF signature, with the
 * prefix. Locked files XOR every area byte with a repeated key. Further tests pin what the
 * builders refuse, the order in which InspectFile reaches its verdict, and that a drawn prefix
 * covers every byte value.
 */
#include "stored_area_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "password_key.h"
#include "test_bytes.h"

namespace pixora::format {
namespace {

using testing::FakeJpeg;
using Bytes = std::vector<std::uint8_t>;

// Ten known bytes in place of a random draw, so the masked bytes can be compared exactly.
const RandomPrefix kPrefix = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const AreaRect kArea = {12, 34, 56, 78};

Bytes Slice(const Bytes& b, std::size_t from, std::size_t count) {
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + count));
}

// For a 300-byte view and a 120-byte area, the prefix sits at 300–309 and area bytes 10–119 sit at
// 310–419. The trailer follows at 420–440. The last byte, 0x14, equals the program's version byte
// 20.
TEST(BuildOpenAreaFile, ViewThenMaskedAreaThenTrailer) {
  const Bytes view = FakeJpeg(300, 1), area = FakeJpeg(120, 2);
  const auto file = BuildOpenAreaFile(view, area, kArea, kPrefix);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), 300u + 120u + 21u);
  EXPECT_EQ(Slice(*file, 0, 300), view);
  EXPECT_EQ(Slice(*file, 300, 10), Bytes(kPrefix.begin(), kPrefix.end()));
  EXPECT_EQ(Slice(*file, 310, 110), Slice(area, 10, 110));

  Trailer t;
  t.area = kArea;
  t.areaSize = 120;
  const auto trailer = EncodeTrailer(t);
  EXPECT_EQ(Slice(*file, 420, 21), Bytes(trailer.begin(), trailer.end()));
  EXPECT_EQ(file->back(), 0x14);
}

// Built in the area's own buffer, the file is byte for byte the one built
// from copies, whether the buffer has room for the view or must grow.
TEST(BuildOpenAreaFile, InPlaceGivesTheSameFile) {
  // Room 0 leaves only the capacity the copy of the area came with, so both views make the buffer
  // grow. 4096 holds either finished file, 741 or 2721 bytes.
  for (const std::size_t room : {std::size_t{0}, std::size_t{4096}}) {
    for (const std::size_t viewSize : {std::size_t{20}, std::size_t{2000}}) {
      const Bytes view = FakeJpeg(viewSize, 3), area = FakeJpeg(700, 4);
      Bytes buffer = area;
      buffer.reserve(room);
      const auto inPlace = BuildOpenAreaFileInPlace(view, std::move(buffer), kArea, kPrefix);
      ASSERT_TRUE(inPlace) << room << " " << viewSize;
      EXPECT_EQ(inPlace, BuildOpenAreaFile(view, area, kArea, kPrefix)) << room << " " << viewSize;
    }
  }
}

TEST(BuildOpenAreaFile, RoundTripsThroughTheReader) {
  const Bytes view = FakeJpeg(500, 3), area = FakeJpeg(77, 4);
  const auto file = BuildOpenAreaFile(view, area, kArea, kPrefix);
  ASSERT_TRUE(file);
  const FileInspection inspection = InspectFile(*file);
  ASSERT_EQ(inspection.verdict, OpenVerdict::OpenArea);
  EXPECT_EQ(inspection.trailer.area, kArea);
  EXPECT_EQ(ExtractOpenArea(*file, inspection.trailer), area);
}

// Area byte i is XORed with key[i % 3], so area byte 4 meets 'b'. The kind byte five from the end
// is 0xF0 for locked files.
TEST(BuildLockedAreaFile, XorsEveryAreaByteWithTheRepeatedKey) {
  const Bytes view = FakeJpeg(64, 5), area = FakeJpeg(40, 6);
  const Bytes key = {'a', 'b', 'c'};
  const auto file = BuildLockedAreaFile(view, area, kArea, key);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), 64u + 40u + 21u);
  for (std::size_t i = 0; i < area.size(); ++i) {
    EXPECT_EQ((*file)[64 + i], area[i] ^ key[i % 3]) << i;
  }
  EXPECT_EQ((*file)[file->size() - 5], 0xF0);
}

TEST(BuildLockedAreaFile, UnlocksOnlyWithTheRightKey) {
  const Bytes view = FakeJpeg(256, 7), area = FakeJpeg(300, 8);
  const Bytes key = {'s', 'e', 'c', 'r', 'e', 't', '1'};
  const auto file = BuildLockedAreaFile(view, area, kArea, key);
  ASSERT_TRUE(file);
  const FileInspection inspection = InspectFile(*file);
  ASSERT_EQ(inspection.verdict, OpenVerdict::LockedArea);
  EXPECT_EQ(UnlockArea(*file, inspection.trailer, key), area);

  // A key differing only in its last byte, a one-byte key and an empty key must all give nothing
  // back.
  for (const Bytes& wrong : {Bytes{'s', 'e', 'c', 'r', 'e', 't', '2'}, Bytes{'S'}, Bytes{}}) {
    EXPECT_FALSE(UnlockArea(*file, inspection.trailer, wrong)) << wrong.size();
  }
}

TEST(BuildStoredAreaFile, AcceptsTheLongestKeyAndTheRectangleLimits) {
  const Bytes view = FakeJpeg(30, 1), area = FakeJpeg(600, 2);
  const Bytes key(kMaxPasswordLength, 'k');
  // A width of 0 and the 65535 maximum in every other field are still written and read back
  // unchanged.
  const AreaRect corner = {65535, 65535, 0, 65535};
  const auto file = BuildLockedAreaFile(view, area, corner, key);
  ASSERT_TRUE(file);
  const FileInspection inspection = InspectFile(*file);
  EXPECT_EQ(inspection.trailer.area, corner);
  EXPECT_EQ(UnlockArea(*file, inspection.trailer, key), area);
}

TEST(BuildStoredAreaFile, RefusesWhatTheReaderCouldNotTakeBack) {
  const Bytes good = FakeJpeg(50, 1);
  Bytes notJfif = good;
  notJfif[6] = 'E';  // an Exif APP1 start, say
  const Bytes tooShort(kJfifSignature.begin(), kJfifSignature.begin() + 9);

  struct Case {
    const char* what;
    Bytes view, area;
    AreaRect rect;
  };
  // All three builders must refuse the same inputs: a view or area without the full ten-byte JFIF
  // signature, and rectangle fields below 0 or above 65535.
  const Case cases[] = {
      {"view not JFIF", notJfif, good, kArea},
      {"area not JFIF", good, notJfif, kArea},
      {"area shorter than the signature", good, tooShort, kArea},
      {"negative x", good, good, {-1, 0, 5, 5}},
      {"width above 65535", good, good, {0, 0, 65536, 5}},
      {"y above 65535", good, good, {0, 70000, 5, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(BuildOpenAreaFile(c.view, c.area, c.rect, kPrefix)) << c.what;
    EXPECT_FALSE(BuildOpenAreaFileInPlace(c.view, c.area, c.rect, kPrefix)) << c.what;
    EXPECT_FALSE(BuildLockedAreaFile(c.view, c.area, c.rect, {'k'})) << c.what;
  }
  // Keys must hold between one and kMaxPasswordLength bytes.
  EXPECT_FALSE(BuildLockedAreaFile(good, good, kArea, {}));
  EXPECT_FALSE(BuildLockedAreaFile(good, good, kArea, Bytes(kMaxPasswordLength + 1, 'k')));
}

TEST(InspectFile, GivesTheVerdictInTheOrderOfTheChecks) {
  const Bytes view = FakeJpeg(100, 1), area = FakeJpeg(60, 2);
  // Raising the last byte to 21 makes the version one above the program's own 20.
  Bytes newer = *BuildOpenAreaFile(view, area, kArea, kPrefix);
  newer.back() = 21;
  // Nine from the end is trailer byte 12, the high byte of the big-endian area size. 0x7F there
  // asks for at least 0x7F000000 bytes.
  Bytes newerAndDamaged = newer;
  newerAndDamaged[newerAndDamaged.size() - 9] = 0x7F;  // area size far beyond the file
  Bytes damaged = *BuildLockedAreaFile(view, area, kArea, {'k'});
  damaged[damaged.size() - 9] = 0x7F;
  Bytes older = *BuildOpenAreaFile(view, area, kArea, kPrefix);
  // An older version byte, 3, still lets the file be read as its kind.
  older.back() = 3;

  struct Case {
    const char* what;
    Bytes file;
    OpenVerdict verdict;
  };
  // Four bytes are too few even for the five-byte marker. Twelve bytes ending in the locked marker
  // are Damaged rather than TooShort, because the marker is found but no 21-byte trailer fits.
  const Case cases[] = {
      {"empty file", {}, OpenVerdict::TooShort},
      {"four bytes", {0xFF, 0xD8, 0xFF, 0xD9}, OpenVerdict::TooShort},
      {"plain JPEG", view, OpenVerdict::Plain},
      {"newer version", newer, OpenVerdict::NewerVersion},
      {"newer version is refused before the trailer is read", newerAndDamaged, OpenVerdict::NewerVersion},
      {"area outside the file", damaged, OpenVerdict::Damaged},
      {"marker in a 12-byte file", {0, 0, 0, 0, 0, 0, 0, 0xF0, 0x1F, 0x13, 0x92, 0x14}, OpenVerdict::Damaged},
      {"older version", older, OpenVerdict::OpenArea},
  };
  for (const Case& c : cases) EXPECT_EQ(InspectFile(c.file).verdict, c.verdict) << c.what;
}

TEST(StoredAreaBytes, NeverReachesOutsideTheFileForAForeignTrailer) {
  const Bytes file = FakeJpeg(40, 1);
  Trailer foreign;
  foreign.areaSize = 30;  // 40 - 21 = 19 bytes before a trailer
  // An area size larger than the 19 bytes before the trailer yields an empty view. Both readers
  // then give nothing, and a 5-byte file is treated the same way.
  EXPECT_EQ(StoredAreaBytes(file, foreign).size, 0u);
  EXPECT_FALSE(ExtractOpenArea(file, foreign));
  EXPECT_FALSE(UnlockArea(file, foreign, {'k'}));
  EXPECT_EQ(StoredAreaBytes(Bytes(5, 0), foreign).size, 0u);
}

TEST(DrawRandomPrefix, UsesTheWholeByteRange) {
  // The fixed seed makes the draw repeatable. 1000 prefixes of ten bytes give 10000 bytes, and all
  // 256 values must appear among them.
  std::mt19937 rng(42);
  std::array<bool, 256> seen{};
  for (int i = 0; i < 1000; ++i) {
    for (std::uint8_t b : DrawRandomPrefix(rng)) seen[b] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
}

}  // namespace
}  // namespace pixora::format
