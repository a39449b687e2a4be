// DCSavetoJPEG as the program calls it: through SaveJPG.dll loaded by full
// path from the folder of this test program, where the build puts it.
#include "save_jpg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gdi_test_support.h"
#include "jpeg_writer_loader_win.h"
#include "safe_save_win.h"
#include "stored_area_format.h"
#include "temp_folder_win.h"

namespace pixora::savejpg {
namespace {

using namespace pixora::testing;

// Loads the writer as the program does, by full path from this test program's folder with no
// fallback, so every test stops in SetUp when the build did not place SaveJPG.dll there. Each test
// gets its own TempFolder for its files.
class SaveJpgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writer_ = JpegWriter::Load(ProgramFolder(), L"");
    ASSERT_TRUE(writer_.loaded());
  }

  std::string Narrow(const std::wstring& path) { return std::string(path.begin(), path.end()); }

  // Quality 85 unless a test asks otherwise; the result code comes straight from SaveToFile.
  LONG Save(HDC dc, int width, int height, const std::wstring& path, int quality = 85) {
    return writer_.SaveToFile(dc, width, height, Narrow(path), quality);
  }

  // A missing or unreadable file reads as an empty vector, which the checks then reject as not a
  // JPEG.
  std::vector<std::uint8_t> Read(const std::wstring& path) {
    return format::ReadWholeFile(path).value_or(std::vector<std::uint8_t>());
  }

  JpegWriter writer_;
  TempFolder folder_{L"savejpg"};
};

struct KindCase {
  BitmapKind kind;
  const char* name;
};

class SaveJpgBitmapKinds : public SaveJpgTest, public ::testing::WithParamInterface<KindCase> {};

// 150 rows: more than two of the bands in which pixels are copied out.
TEST_P(SaveJpgBitmapKinds, WritesAJfifJpegOfThePicture) {
  GdiBitmap bitmap = MakeTestBitmap(GetParam().kind, 64, 150);
  ASSERT_TRUE(bitmap.get());
  MemoryDc dc;
  Selection selected(dc.get(), bitmap.get());

  const std::wstring path = folder_ / L"out.jpg";
  ASSERT_EQ(Save(dc.get(), 64, 150, path), kSaveJpgOk);
  const std::vector<std::uint8_t> bytes = Read(path);
  // The checks after this follow the JFIF layout: bytes 0-1 are the start marker, 2-3 the APP0
  // marker, 4-5 its length and 6-10 the identifier, so byte 10 is its closing NUL.
  ASSERT_TRUE(format::StartsWithJfifSignature(bytes));
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes[10], 0) << "the JFIF identifier ends with a NUL";
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes.back(), 0xD9) << "nothing after the end-of-image marker";

  const auto picture = DecodeJpeg(bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 64);
  EXPECT_EQ(picture->height, 150);
  const Difference d = CompareWithTestPicture(*picture);
  // A 16-bit bitmap keeps only 5 bits per channel.
  const bool coarse = GetParam().kind == BitmapKind::DibSection16;
  // Dropping the low 3 bits of a channel can already lose up to 7 (255 becomes 248) before JPEG's
  // own loss, hence the wider limits.
  EXPECT_LT(d.mean, coarse ? 6.0 : 3.0);
  EXPECT_LE(d.largest, coarse ? 48 : 40);
}

// The lambda names each instance, giving test names such as
// All/SaveJpgBitmapKinds.WritesAJfifJpegOfThePicture/DibSection16.
INSTANTIATE_TEST_SUITE_P(All, SaveJpgBitmapKinds,
                         ::testing::Values(KindCase{BitmapKind::DibSection32, "DibSection32"},
                                           KindCase{BitmapKind::DibSection32BottomUp, "DibSection32BottomUp"},
                                           KindCase{BitmapKind::DibSection24, "DibSection24"},
                                           KindCase{BitmapKind::DibSection16, "DibSection16"},
                                           KindCase{BitmapKind::ScreenCompatible, "ScreenCompatible"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SaveJpgTest, SavesOnlyTheTopLeftRectangleAskedFor) {
  for (BitmapKind kind : {BitmapKind::DibSection32, BitmapKind::DibSection32BottomUp, BitmapKind::ScreenCompatible}) {
    GdiBitmap bitmap = MakeTestBitmap(kind, 80, 160);
    MemoryDc dc;
    Selection selected(dc.get(), bitmap.get());
    const std::wstring path = folder_ / L"part.jpg";
    // 33 x 97 out of 80 x 160: sizes that are not multiples of 8, and a bottom-up bitmap only
    // matches TestPixel from (0, 0) when rows are counted from the picture's top rather than from
    // the start of memory.
    ASSERT_EQ(Save(dc.get(), 33, 97, path), kSaveJpgOk);
    const auto picture = DecodeJpeg(Read(path));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 33);
    EXPECT_EQ(picture->height, 97);
    EXPECT_LT(CompareWithTestPicture(*picture).mean, 3.0) << static_cast<int>(kind);
  }
}

// Rises smoothly from the top to a peak two thirds down and falls back to
// the top row's colour at the bottom: first and last rows alike, the rest
// not, so only rows in between tell which way the picture is stored.
Rgb PeakedPixel(int x, int y, int height) {
  // With height 150 the peak is row 100: row 0 gives green 0, row 100 gives 150, and row 149 gives
  // 150 * 0 / 49 = 0 again.
  const int peak = 2 * height / 3;
  const int g = y <= peak ? 150 * y / peak : 150 * (height - 1 - y) / (height - 1 - peak);
  return {(x * 3) % 256, g, (x * 2) % 256};
}

// Row order of a 32-bit section must not show in the result, including
// pictures whose rows read the same either way up.
TEST_F(SaveJpgTest, TopDownAndBottomUp32BitSectionsGiveTheSameCorrectJpeg) {
  constexpr int kWidth = 64, kHeight = 150;
  struct Case {
    const char* name;
    PixelFunction pixel;
  };
  const Case cases[] = {
      {"plain", TestPixel},
      {"mirrored about the middle row", [](int x, int y) { return MirroredTestPixel(x, y, kHeight); }},
      {"first and last rows alike", [](int x, int y) { return PeakedPixel(x, y, kHeight); }},
  };
  for (const Case& c : cases) {
    // Indexed by the bool: saved[0] holds the top-down file, saved[1] the bottom-up one.
    std::vector<std::uint8_t> saved[2];
    for (bool bottomUp : {false, true}) {
      GdiBitmap bitmap = MakeDibSection32(kWidth, kHeight, bottomUp, c.pixel);
      ASSERT_TRUE(bitmap.get());
      MemoryDc dc;
      Selection selected(dc.get(), bitmap.get());
      const std::wstring path = folder_ / L"order.jpg";
      ASSERT_EQ(Save(dc.get(), kWidth, kHeight, path), kSaveJpgOk) << c.name;
      saved[bottomUp] = Read(path);
      const auto picture = DecodeJpeg(saved[bottomUp]);
      ASSERT_TRUE(picture) << c.name;
      const Difference d = CompareWithPicture(*picture, c.pixel);
      EXPECT_LT(d.mean, 3.0) << c.name << (bottomUp ? ", bottom-up" : ", top-down");
      EXPECT_LE(d.largest, 40) << c.name << (bottomUp ? ", bottom-up" : ", top-down");
    }
    // Byte-equal files show that row order changes nothing at all, not merely something within the
    // tolerance.
    EXPECT_EQ(saved[0], saved[1]) << c.name;
  }
}

// Whatever coordinate settings the caller left on the DC, the save takes
// the bitmap's own top-left pixels, and gives the settings back unchanged.
TEST_F(SaveJpgTest, CoordinateSettingsOfTheDcNeitherShiftTheRectangleNorGetLost) {
  struct Mapping {
    const char* name;
    void (*apply)(HDC);
  };
  const Mapping mappings[] = {
      {"viewport origin", [](HDC dc) { SetViewportOrgEx(dc, 10, 20, nullptr); }},
      {"window origin", [](HDC dc) { SetWindowOrgEx(dc, -7, 5, nullptr); }},
      {"scaled",
       [](HDC dc) {
         // Two device units per logical unit, so a save that used logical coordinates would take a
         // rectangle of twice the size.
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 1, 1, nullptr);
         SetViewportExtEx(dc, 2, 2, nullptr);
       }},
      {"world transform",
       [](HDC dc) {
         SetGraphicsMode(dc, GM_ADVANCED);
         // The identity transform with a shift of 6 and 9 in eDx and eDy.
         const XFORM shift{1, 0, 0, 1, 6, 9};
         SetWorldTransform(dc, &shift);
       }},
  };
  for (BitmapKind kind : {BitmapKind::DibSection32, BitmapKind::DibSection32BottomUp, BitmapKind::ScreenCompatible}) {
    for (const Mapping& mapping : mappings) {
      GdiBitmap bitmap = MakeTestBitmap(kind, 80, 160);
      MemoryDc dc;
      Selection selected(dc.get(), bitmap.get());
      // Applied after the bitmap is selected, so these are the settings the save finds on the DC.
      mapping.apply(dc.get());
      POINT viewportBefore{}, windowBefore{};
      GetViewportOrgEx(dc.get(), &viewportBefore);
      GetWindowOrgEx(dc.get(), &windowBefore);
      const int mapModeBefore = GetMapMode(dc.get()), graphicsModeBefore = GetGraphicsMode(dc.get());

      const std::wstring path = folder_ / L"mapped.jpg";
      ASSERT_EQ(Save(dc.get(), 33, 97, path), kSaveJpgOk) << mapping.name;
      const auto picture = DecodeJpeg(Read(path));
      ASSERT_TRUE(picture) << mapping.name;
      EXPECT_EQ(picture->width, 33);
      EXPECT_EQ(picture->height, 97);
      EXPECT_LT(CompareWithTestPicture(*picture).mean, 3.0) << mapping.name << ", kind " << static_cast<int>(kind);

      POINT viewportAfter{}, windowAfter{};
      GetViewportOrgEx(dc.get(), &viewportAfter);
      GetWindowOrgEx(dc.get(), &windowAfter);
      EXPECT_EQ(viewportAfter.x, viewportBefore.x) << mapping.name;
      EXPECT_EQ(viewportAfter.y, viewportBefore.y) << mapping.name;
      EXPECT_EQ(windowAfter.x, windowBefore.x) << mapping.name;
      EXPECT_EQ(windowAfter.y, windowBefore.y) << mapping.name;
      EXPECT_EQ(GetMapMode(dc.get()), mapModeBefore) << mapping.name;
      EXPECT_EQ(GetGraphicsMode(dc.get()), graphicsModeBefore) << mapping.name;
      // Only the world-transform case switches to GM_ADVANCED, so only then is the transform
      // checked for the shift it was given.
      if (graphicsModeBefore == GM_ADVANCED) {
        XFORM transform{};
        GetWorldTransform(dc.get(), &transform);
        EXPECT_EQ(transform.eDx, 6.0f) << mapping.name;
        EXPECT_EQ(transform.eDy, 9.0f) << mapping.name;
      }
    }
  }
}

// FNV-1a, 64 bits: a fingerprint of a whole file in one number.
std::uint64_t Fingerprint(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  // Each byte is XORed in before the multiply, so byte order matters; an empty file gives the
  // starting value.
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  return hash;
}

// Noise with some structure: every 8x8 block differs, so the entropy coder
// and every quantisation step have work to do.
Rgb BusyPixel(int x, int y) {
  // Depends only on x and y, so every run builds the same picture, which the fingerprints below
  // rely on.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return {static_cast<int>((x + (h & 63)) % 256), static_cast<int>((y * 2 + ((h >> 8) & 31)) % 256),
          static_cast<int>((h >> 16) & 255)};
}

// Files written by this DLL stay what they were: the same picture at the same
// quality gives the same bytes as the releases before. The fingerprints were
// taken from the DLL as first released, before the pixels were read in bands.
TEST_F(SaveJpgTest, TheSamePictureAndQualityGiveTheBytesOfEarlierReleases) {
  struct Case {
    const char* name;
    int width, height;
    bool bottomUp;
    int quality;
    std::uint64_t fingerprint;
  };
  // The two quality 85 cases share one fingerprint because they hold the same picture; one column
  // and one row reach the smallest size in each direction.
  const Case cases[] = {
      {"top-down, quality 85", 301, 203, false, 85, 0x1145079f5b774840ull},
      {"bottom-up, quality 85", 301, 203, true, 85, 0x1145079f5b774840ull},
      {"top-down, quality 1", 301, 203, false, 1, 0x9246fe6dbc8f7254ull},
      {"top-down, quality 100", 301, 203, false, 100, 0xfe58ee4920b02c81ull},
      {"one column, quality 50", 1, 150, false, 50, 0xd6bc37aca338567cull},
      {"one row, quality 75", 777, 1, true, 75, 0x01e3eedf092acb54ull},
  };
  for (const Case& c : cases) {
    GdiBitmap bitmap = MakeDibSection32(c.width, c.height, c.bottomUp, BusyPixel);
    ASSERT_TRUE(bitmap.get()) << c.name;
    MemoryDc dc;
    Selection selected(dc.get(), bitmap.get());
    const std::wstring path = folder_ / L"same.jpg";
    ASSERT_EQ(Save(dc.get(), c.width, c.height, path, c.quality), kSaveJpgOk) << c.name;
    const std::vector<std::uint8_t> bytes = Read(path);
    ASSERT_FALSE(bytes.empty()) << c.name;
    // On a mismatch the message shows the new fingerprint in hex.
    EXPECT_EQ(Fingerprint(bytes), c.fingerprint) << c.name << ": 0x" << std::hex << Fingerprint(bytes);
  }
}

// The bitmaps that are copied out by GDI rather than read in place.
TEST_F(SaveJpgTest, CopiedBitmapsGiveTheBytesOfEarlierReleases) {
  struct Case {
    BitmapKind kind;
    const char* name;
    std::uint64_t fingerprint;
  };
  const Case cases[] = {
      {BitmapKind::DibSection24, "24-bit section", 0x58ffa223f0a6ec8bull},
      {BitmapKind::DibSection16, "16-bit section", 0x89131e69713399ddull},
  };
  for (const Case& c : cases) {
    // 85 x 170 is the largest size on which TestPixel has no wrap-around, and a 24-bit row of 85
    // pixels takes 255 bytes padded to 256.
    GdiBitmap bitmap = MakeTestBitmap(c.kind, 85, 170);
    ASSERT_TRUE(bitmap.get()) << c.name;
    MemoryDc dc;
    Selection selected(dc.get(), bitmap.get());
    const std::wstring path = folder_ / L"copied.jpg";
    ASSERT_EQ(Save(dc.get(), 85, 170, path, 90), kSaveJpgOk) << c.name;
    const std::vector<std::uint8_t> bytes = Read(path);
    EXPECT_EQ(Fingerprint(bytes), c.fingerprint) << c.name << ": 0x" << std::hex << Fingerprint(bytes);
  }
}

TEST_F(SaveJpgTest, UsesTheQualityItIsGiven) {
  GdiBitmap bitmap = MakeTestBitmap(BitmapKind::DibSection32, 32, 32);
  MemoryDc dc;
  Selection selected(dc.get(), bitmap.get());
  for (int quality : {55, 85, 100}) {
    const std::wstring path = folder_ / (L"q" + std::to_wstring(quality) + L".jpg");
    ASSERT_EQ(Save(dc.get(), 32, 32, path, quality), kSaveJpgOk);
    const auto picture = DecodeJpeg(Read(path));
    ASSERT_TRUE(picture);
    // The file's luminance table must equal the one libjpeg builds for the same quality, which
    // shows the quality reached the encoder unchanged.
    EXPECT_EQ(picture->lumaQuantTable, LumaQuantTableFor(quality)) << quality;
  }
}

TEST_F(SaveJpgTest, ReplacesALongerFileCompletely) {
  GdiBitmap bitmap = MakeTestBitmap(BitmapKind::DibSection32, 16, 16);
  MemoryDc dc;
  Selection selected(dc.get(), bitmap.get());
  const std::wstring path = folder_ / L"old.jpg";
  // 200000 bytes, far more than a 16x16 JPEG: if the old file were written over in place, its tail
  // would remain and the last byte would be 'x'.
  ASSERT_TRUE(WriteTestFile(path, std::string(200000, 'x')));
  ASSERT_EQ(Save(dc.get(), 16, 16, path), kSaveJpgOk);
  const auto bytes = Read(path);
  EXPECT_LT(bytes.size(), 5000u);
  EXPECT_EQ(bytes.back(), 0xD9);
  // Only old.jpg: no temporary file stays beside it.
  EXPECT_EQ(folder_.Entries().size(), 1u);
}

TEST_F(SaveJpgTest, RefusesBadDeviceContextsAndSizes) {
  GdiBitmap bitmap = MakeTestBitmap(BitmapKind::DibSection32, 16, 16);
  MemoryDc withBitmap, empty;
  Selection selected(withBitmap.get(), bitmap.get());
  // A handle that was once valid and is then deleted: it passes the null check, so the expected
  // result is kSaveJpgNoBitmap rather than kSaveJpgBadArgument.
  HDC deleted = CreateCompatibleDC(nullptr);
  DeleteDC(deleted);

  struct Case {
    const char* what;
    HDC dc;
    int width, height;
    LONG expected;
  };
  const Case cases[] = {
      {"no DC", nullptr, 16, 16, kSaveJpgBadArgument},
      {"deleted DC", deleted, 16, 16, kSaveJpgNoBitmap},
      {"DC without a bitmap", empty.get(), 16, 16, kSaveJpgNoBitmap},
      {"wider than the bitmap", withBitmap.get(), 17, 16, kSaveJpgNoBitmap},
      {"higher than the bitmap", withBitmap.get(), 16, 17, kSaveJpgNoBitmap},
      {"zero width", withBitmap.get(), 0, 16, kSaveJpgBadArgument},
      {"negative height", withBitmap.get(), 16, -3, kSaveJpgBadArgument},
  };
  const std::wstring path = folder_ / L"never.jpg";
  for (const Case& c : cases) {
    EXPECT_EQ(Save(c.dc, c.width, c.height, path), c.expected) << c.what;
  }
  EXPECT_TRUE(folder_.Entries().empty()) << "a failed save writes nothing";
}

TEST_F(SaveJpgTest, UnwritableTargetsFailAndLeaveNoFileBehind) {
  GdiBitmap bitmap = MakeTestBitmap(BitmapKind::DibSection32, 16, 16);
  MemoryDc dc;
  Selection selected(dc.get(), bitmap.get());
  const std::wstring readOnly = folder_ / L"readonly.jpg";
  ASSERT_TRUE(WriteTestFile(readOnly, "keep me"));
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  // A directory under a target's name, so writing or replacing it fails.
  ASSERT_TRUE(CreateDirectoryW((folder_ / L"dir.jpg").c_str(), nullptr));

  // A path into a folder that does not exist, a read-only file and a directory: each must end in
  // kSaveJpgWriteFailed.
  for (const std::wstring& target : {folder_ / L"missing\\x.jpg", readOnly, folder_ / L"dir.jpg"}) {
    EXPECT_EQ(Save(dc.get(), 16, 16, target), kSaveJpgWriteFailed) << Narrow(target);
  }
  EXPECT_EQ(writer_.SaveToFile(dc.get(), 16, 16, "", 85), kSaveJpgBadArgument);
  // The read-only file keeps its old content after the failed save.
  EXPECT_EQ(Read(readOnly), std::vector<std::uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  // Only readonly.jpg and dir.jpg remain.
  EXPECT_EQ(folder_.Entries().size(), 2u) << "no temporary file may stay";
}

TEST_F(SaveJpgTest, EncodeToBytesGoesThroughTheWorkFileAndRemovesIt) {
  GdiBitmap bitmap = MakeTestBitmap(BitmapKind::DibSection32, 40, 30);
  MemoryDc dc;
  Selection selected(dc.get(), bitmap.get());
  TempFolder wideFolder(L"\u5de5\u4f5c");  // a temp folder whose name is not ANSI everywhere
  const std::wstring work = wideFolder / L"work.jpg";
  // The work path is wide; EncodeToBytes hands the DLL a narrow form of it.
  const auto bytes = writer_.EncodeToBytes(dc.get(), 40, 30, 85, work);
  ASSERT_TRUE(bytes);
  const auto picture = DecodeJpeg(*bytes);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 40);
  // The work file is gone once the bytes are returned.
  EXPECT_FALSE(FileExists(work));

  MemoryDc empty;
  // A DC without a bitmap fails inside the writer; EncodeToBytes then returns no value rather than
  // an error code.
  EXPECT_FALSE(writer_.EncodeToBytes(empty.get(), 40, 30, 85, work));
}

}  // namespace
}  // namespace pixora::savejpg
