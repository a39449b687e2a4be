// The fuzz target's seeds are small real files of every kind the reader
// meets; each seed's name starts with the verdict the reader must give.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "stored_area_file.h"

namespace pixora::format {
namespace {

namespace fs = std::filesystem;

// A path that cannot be opened yields an empty vector rather than an error.
std::vector<std::uint8_t> ReadSeed(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzSeeds, EachGivesTheVerdictInItsName) {
  const std::map<std::string, OpenVerdict> verdicts = {
      {"tooshort", OpenVerdict::TooShort}, {"plain", OpenVerdict::Plain},   {"newer", OpenVerdict::NewerVersion},
      {"damaged", OpenVerdict::Damaged},   {"open", OpenVerdict::OpenArea}, {"locked", OpenVerdict::LockedArea},
      {"sealed", OpenVerdict::SealedArea}};
  std::map<OpenVerdict, int> seen;
  for (const auto& entry : fs::directory_iterator(PIXORA_FUZZ_SEEDS_DIR)) {
    const std::string name = entry.path().filename().string();
    // The verdict key is the name up to the first '-': open-area.bin gives open. A name without
    // '-' is taken whole, so plain.bin would find no verdict and fail the assertion below.
    const auto verdict = verdicts.find(name.substr(0, name.find('-')));
    ASSERT_NE(verdict, verdicts.end()) << name;
    EXPECT_EQ(InspectFile(ReadSeed(entry.path())).verdict, verdict->second) << name;
    ++seen[verdict->second];
  }
  // seen is keyed by verdict, so its size is the number of distinct verdicts met. A folder lacking
  // a seed for any of the seven fails here, and KeyTooCostly has no name, so no seed may give it.
  EXPECT_EQ(seen.size(), verdicts.size()) << "every verdict needs a seed";
}

TEST(FuzzSeeds, StoredAreasComeBackAsJpegs) {
  const fs::path seeds(PIXORA_FUZZ_SEEDS_DIR);
  const auto open = ReadSeed(seeds / "open-area.bin");
  const FileInspection openInspection = InspectFile(open);
  const auto area = ExtractOpenArea(open, openInspection.trailer);
  ASSERT_TRUE(area);
  EXPECT_TRUE(StartsWithJfifSignature(*area));
  EXPECT_EQ(area->back(), 0xD9);  // ends with the end-of-image marker
  // The rectangle is read back from the trailer's four 16-bit fields.
  EXPECT_EQ(openInspection.trailer.area, (AreaRect{3, 2, 8, 8}));

  const auto locked = ReadSeed(seeds / "locked-area-key-pix.bin");
  const FileInspection lockedInspection = InspectFile(locked);
  // The right key must give byte for byte the same JPEG as the open seed. One wrong letter must
  // give nothing, because the XOR then does not yield the JFIF signature.
  EXPECT_EQ(UnlockArea(locked, lockedInspection.trailer, {'p', 'i', 'x'}), area);
  EXPECT_FALSE(UnlockArea(locked, lockedInspection.trailer, {'p', 'i', 'y'}));

  const auto sealed = ReadSeed(seeds / "sealed-area-password-pix.bin");
  const FileInspection sealedInspection = InspectFile(sealed);
  for (const char* password : {"pix", "piy"}) {
    // Deriving a key must succeed for the wrong password too; only opening tells the two apart.
    const auto key = DeriveSealKey(ByteView(reinterpret_cast<const std::uint8_t*>(password), 3), sealedInspection.seal);
    ASSERT_TRUE(key);
    const auto opened = OpenSealedArea(sealed, sealedInspection.trailer, sealedInspection.seal, *key);
    // "pix" is the right password and "piy" the wrong one.
    if (password[2] == 'x') {
      ASSERT_TRUE(opened);
      EXPECT_EQ(opened->bytes(), *area);
    } else {
      EXPECT_FALSE(opened);
    }
  }
}

}  // namespace
}  // namespace pixora::format
