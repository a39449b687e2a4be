/*
 * Pins the byte-level trailer format. The tests cover the version-byte rule, the 21-byte
 * big-endian trailer, classification from the last five bytes alone, and ReadTrailer's checks that
 * the stated area size fits the bytes before the trailer. Two helpers build files of filler bytes
 * ending in a chosen tail or an encoded trailer, so each case varies one thing.
 */
#include "stored_area_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace pixora::format {
namespace {

TEST(VersionByte, ProgramWritesTwentyForOneTwoZero) {
  EXPECT_EQ(VersionByte(1, 2, 0), 20);
  EXPECT_EQ(VersionByte(1, 0, 0), 0);
  EXPECT_EQ(kProgramVersionByte, 20);
}

// Every version up to and including the program's own 20 is accepted. Only 21 and above count as
// written by a newer program.
TEST(VersionByte, OnlyLaterVersionsAreRefused) {
  struct Case {
    std::uint8_t version;
    bool refused;
  };
  for (const Case c : {Case{0, false}, Case{19, false}, Case{20, false}, Case{21, true}, Case{255, true}}) {
    EXPECT_EQ(IsWrittenByNewerProgram(c.version), c.refused) << int(c.version);
  }
}

TEST(EncodeTrailer, LaysOutEveryFieldBigEndian) {
  Trailer t;
  t.area = {0x0102, 0x0304, 0x0506, 0xFFFF};
  t.areaSize = 0x0A0B0C0D;
  t.kind = FileKind::OpenArea;
  // Bytes 4–11 hold x, y, width and height, two bytes each. Bytes 12–15 hold the area size and
  // byte 16 the kind (0xF1 for open). Three fixed marker bytes and the version byte follow, and
  // the version is 0x14 when left unset.
  const std::vector<std::uint8_t> expected = {0,    0,    0,    0,    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF,
                                              0xFF, 0x0A, 0x0B, 0x0C, 0x0D, 0xF1, 0x1F, 0x13, 0x92, 0x14};
  const auto bytes = EncodeTrailer(t);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);

  t.kind = FileKind::LockedArea;
  // Only the kind byte at offset 16 tells a locked trailer from an open one.
  EXPECT_EQ(EncodeTrailer(t)[16], 0xF0);
}

// Puts 40 filler bytes of 0x55 before the given tail unless another count is passed.
std::vector<std::uint8_t> WithEnding(std::vector<std::uint8_t> ending, std::size_t leading = 40) {
  std::vector<std::uint8_t> file(leading, 0x55);
  file.insert(file.end(), ending.begin(), ending.end());
  return file;
}

TEST(ClassifyFile, LooksAtTheLastFiveBytesOnly) {
  struct Case {
    std::vector<std::uint8_t> file;
    std::optional<FileKind> kind;
  };
  // The fifth-last byte picks the kind: 0xF0, 0xF1 or 0xF3. Any other kind byte, or a changed
  // marker byte, gives Plain, and fewer than five bytes give no kind at all. The last byte, the
  // version, plays no part.
  const Case cases[] = {
      {WithEnding({0xF1, 0x1F, 0x13, 0x92, 0x14}), FileKind::OpenArea},
      {WithEnding({0xF0, 0x1F, 0x13, 0x92, 0x14}), FileKind::LockedArea},
      {WithEnding({0xF3, 0x1F, 0x13, 0x92, 0x14}), FileKind::SealedArea},
      {WithEnding({0xF4, 0x1F, 0x13, 0x92, 0x14}), FileKind::Plain},
      {WithEnding({0xF1, 0x1F, 0x13, 0x92, 0xFF}), FileKind::OpenArea},  // the version does not classify
      {WithEnding({0xF2, 0x1F, 0x13, 0x92, 0x14}), FileKind::Plain},     // look-alike kind byte
      {WithEnding({0xF1, 0x1F, 0x13, 0x93, 0x14}), FileKind::Plain},
      {WithEnding({0xF1, 0x1F, 0x13, 0x92, 0x14, 0x00}), FileKind::Plain},  // marker not at the end
      {WithEnding({0xFF, 0xD9}), FileKind::Plain},
      {{0xF1, 0x1F, 0x13, 0x92, 0x14}, FileKind::OpenArea},  // exactly five bytes
      {{0x1F, 0x13, 0x92, 0x14}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyFile(c.file), c.kind) << c.file.size();
}

std::vector<std::uint8_t> FileWithTrailer(std::size_t leading, const Trailer& t) {
  std::vector<std::uint8_t> file(leading, 0xAB);
  const auto trailer = EncodeTrailer(t);
  file.insert(file.end(), trailer.begin(), trailer.end());
  return file;
}

TEST(ReadTrailer, ReadsBackWhatWasEncoded) {
  Trailer t;
  t.area = {65535, 1, 300, 0};
  t.areaSize = 120;
  t.kind = FileKind::LockedArea;
  t.version = 7;
  // A non-default version, 7, shows that the last byte is read back as stored and not replaced.
  const auto read = ReadTrailer(FileWithTrailer(200, t));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->area, t.area);
  EXPECT_EQ(read->areaSize, 120u);
  EXPECT_EQ(read->kind, FileKind::LockedArea);
  EXPECT_EQ(read->version, 7);
}

TEST(ReadTrailer, AcceptsAnAreaThatFillsEverythingBeforeTheTrailer) {
  Trailer t;
  t.areaSize = 64;
  // With 64 filler bytes and an area size of 64, the area starts at the file's very first byte.
  EXPECT_TRUE(ReadTrailer(FileWithTrailer(64, t)));
}

TEST(ReadTrailer, RefusesTrailersThatDoNotDescribeTheFile) {
  struct Case {
    const char* what;
    std::size_t leading;
    std::uint32_t areaSize;
  };
  // A size must be at least the ten signature bytes and no more than the bytes before the trailer.
  // A size near 2^32 must be refused as well.
  const Case cases[] = {
      {"area one byte longer than the data before the trailer", 64, 65},
      {"area size near 4 GB", 64, 0xFFFFFFF0u},
      {"zero-sized area", 64, 0},
      {"area shorter than the JPEG signature", 64, 9},
  };
  for (const Case& c : cases) {
    Trailer t;
    t.areaSize = c.areaSize;
    EXPECT_FALSE(ReadTrailer(FileWithTrailer(c.leading, t))) << c.what;
  }
}

TEST(ReadTrailer, RefusesFilesShorterThanTheTrailerAndPlainFiles) {
  // Five marker bytes after 15 fillers make 20 bytes, one short of a trailer. 0xF2 is not a kind,
  // so the 100-filler file reads as plain.
  EXPECT_FALSE(ReadTrailer(WithEnding({0xF1, 0x1F, 0x13, 0x92, 0x14}, 15)));  // 20 bytes
  EXPECT_FALSE(ReadTrailer(WithEnding({0xF2, 0x1F, 0x13, 0x92, 0x14}, 100)));
  EXPECT_FALSE(ReadTrailer(std::vector<std::uint8_t>{}));
}

TEST(StartsWithJfifSignature, NeedsAllTenBytes) {
  std::vector<std::uint8_t> bytes(kJfifSignature.begin(), kJfifSignature.end());
  EXPECT_TRUE(StartsWithJfifSignature(bytes));
  bytes[9] = 'X';
  EXPECT_FALSE(StartsWithJfifSignature(bytes));
  // Nine bytes are too few even when every one of them matches.
  EXPECT_FALSE(StartsWithJfifSignature(ByteView(kJfifSignature.data(), 9)));
}

}  // namespace
}  // namespace pixora::format
