// The sealed kind: written and read back, refused for a wrong password and
// for every change of the file, with its key cost read from the file. The
// tests seal with small Argon2id costs; the reader takes them from the file.
#include "sealed_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "password_key.h"
#include "stored_area_file.h"
#include "test_bytes.h"

namespace pixora::format {
namespace {

using testing::FakeJpeg;
using Bytes = std::vector<std::uint8_t>;

constexpr KeyCost kQuick = {1, 8};
const AreaRect kArea = {12, 34, 56, 78};

ByteView TextBytes(const std::string& s) { return ByteView(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

Bytes Seal(const Bytes& view, const Bytes& area, const std::string& password, const KeyCost& cost = kQuick,
           const AreaRect& rect = kArea) {
  const auto header = NewSealHeader(cost);
  if (!header) return {};
  const auto key = DeriveSealKey(TextBytes(password), *header);
  if (!key) return {};
  return BuildSealedAreaFile(view, area, rect, *header, *key).value_or(Bytes{});
}

// What the program does on Restore: inspect, derive the key from the header
// in the file, open. Empty for anything but a sealed file that opens.
std::optional<Bytes> Unseal(const Bytes& file, const std::string& password) {
  const FileInspection inspection = InspectFile(file);
  if (inspection.verdict != OpenVerdict::SealedArea) return std::nullopt;
  const auto key = DeriveSealKey(TextBytes(password), inspection.seal);
  if (!key) return std::nullopt;
  const auto area = OpenSealedArea(file, inspection.trailer, inspection.seal, *key);
  if (!area) return std::nullopt;
  return area->bytes();
}

Bytes Slice(const Bytes& b, std::size_t from, std::size_t count) {
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + count));
}

bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST(SealedArea, RoundTripsAndReportsItsRectangleAndCost) {
  const Bytes view = FakeJpeg(500, 3), area = FakeJpeg(300, 4);
  const Bytes file = Seal(view, area, "correct horse");
  ASSERT_FALSE(file.empty());
  const FileInspection inspection = InspectFile(file);
  ASSERT_EQ(inspection.verdict, OpenVerdict::SealedArea);
  EXPECT_EQ(inspection.trailer.area, kArea);
  EXPECT_EQ(inspection.trailer.kind, FileKind::SealedArea);
  EXPECT_EQ(inspection.seal.cost, kQuick);
  EXPECT_EQ(Unseal(file, "correct horse"), area);
}

TEST(SealedArea, LaysOutViewHeaderCiphertextAndTrailer) {
  const Bytes view = FakeJpeg(200, 1), area = FakeJpeg(90, 2);
  SealHeader header;
  header.cost = {2, 16};
  for (std::size_t i = 0; i < header.salt.size(); ++i) header.salt[i] = static_cast<std::uint8_t>(0xA0 + i);
  for (std::size_t i = 0; i < header.nonce.size(); ++i) header.nonce[i] = static_cast<std::uint8_t>(0x10 + i);
  const auto key = DeriveSealKey(TextBytes("pw"), header);
  ASSERT_TRUE(key);
  const auto file = BuildSealedAreaFile(view, area, kArea, header, *key);
  ASSERT_TRUE(file);
  const std::size_t stored = 56 + 90 + 16;
  ASSERT_EQ(file->size(), 200 + stored + 21);
  EXPECT_EQ(Slice(*file, 0, 200), view);

  // Version 2: the password in NFC.
  Bytes expectedHeader = {'P', 'X', 'S', 'L', 2, 1, 1, 1, 0, 0, 0, 2, 0, 0, 0, 16};
  expectedHeader.insert(expectedHeader.end(), header.salt.begin(), header.salt.end());
  expectedHeader.insert(expectedHeader.end(), header.nonce.begin(), header.nonce.end());
  EXPECT_EQ(Slice(*file, 200, 56), expectedHeader);
  // The ciphertext shows nothing of the area, not even its JPEG signature.
  EXPECT_FALSE(Contains(Slice(*file, 256, 106), Slice(area, 0, 10)));
  EXPECT_FALSE(Contains(Slice(*file, 256, 106), Slice(area, 40, 8)));

  Trailer t;
  t.area = kArea;
  t.areaSize = static_cast<std::uint32_t>(stored);
  t.kind = FileKind::SealedArea;
  const auto trailer = EncodeTrailer(t);
  EXPECT_EQ(Slice(*file, 200 + stored, 21), Bytes(trailer.begin(), trailer.end()));
  EXPECT_EQ(Slice(*file, file->size() - 5, 5), (Bytes{0xF3, 0x1F, 0x13, 0x92, 0x14}));
}

TEST(SealedArea, EverySaveHasItsOwnSaltNonceAndCiphertext) {
  const Bytes view = FakeJpeg(100, 5), area = FakeJpeg(64, 6);
  const Bytes a = Seal(view, area, "same"), b = Seal(view, area, "same");
  ASSERT_EQ(a.size(), b.size());
  const std::size_t header = 100;
  EXPECT_NE(Slice(a, header + 16, 16), Slice(b, header + 16, 16));  // salt
  EXPECT_NE(Slice(a, header + 32, 24), Slice(b, header + 32, 24));  // nonce
  EXPECT_NE(Slice(a, header + 56, 64), Slice(b, header + 56, 64));  // ciphertext
  EXPECT_EQ(Unseal(a, "same"), area);
  EXPECT_EQ(Unseal(b, "same"), area);
}

TEST(SealedArea, TheKeyCostIsReadBackFromTheFile) {
  const Bytes view = FakeJpeg(64, 7), area = FakeJpeg(40, 8);
  for (const KeyCost cost : {KeyCost{1, 8}, KeyCost{2, 64}, KeyCost{3, 1024}}) {
    SCOPED_TRACE(::testing::Message() << cost.passes << " passes, " << cost.memoryKiB << " KiB");
    const Bytes file = Seal(view, area, "pw", cost);
    const FileInspection inspection = InspectFile(file);
    ASSERT_EQ(inspection.verdict, OpenVerdict::SealedArea);
    EXPECT_EQ(inspection.seal.cost, cost);
    EXPECT_EQ(Unseal(file, "pw"), area);
    // The same password under another cost is another key.
    SealHeader other = inspection.seal;
    other.cost.passes += 1;
    const auto otherKey = DeriveSealKey(TextBytes("pw"), other);
    ASSERT_TRUE(otherKey);
    EXPECT_FALSE(OpenSealedArea(file, inspection.trailer, inspection.seal, *otherKey));
  }
}

TEST(SealedArea, WrongAndNearMissPasswordsAreRefused) {
  const Bytes view = FakeJpeg(128, 9), area = FakeJpeg(200, 10);
  const std::string password = "Pix2024-\xE5\xAF\x86\xE7\xA0\x81";  // "Pix2024-密码"
  const Bytes file = Seal(view, area, password);
  ASSERT_EQ(Unseal(file, password), area);
  const std::string wrong[] = {
      "",
      "pix2024-\xE5\xAF\x86\xE7\xA0\x81",  // one letter's case
      "Pix2024-\xE5\xAF\x86",              // a prefix
      password + "x",                      // one character more
      "Pix2024-\xE5\xAF\x86\xE7\xA0\x82",  // last byte off by one
      std::string(password.rbegin(), password.rend()),
  };
  for (const std::string& w : wrong) EXPECT_FALSE(Unseal(file, w)) << w;
}

// Every byte of the file after the picture, and every byte of the picture,
// changed in two ways: none of these files gives an area back with the right
// password, whatever kind it now appears to be.
TEST(SealedArea, EverySingleByteChangeIsRefused) {
  const Bytes view = FakeJpeg(40, 11), area = FakeJpeg(30, 12);
  const Bytes file = Seal(view, area, "pw");
  ASSERT_EQ(Unseal(file, "pw"), area);
  int stillSealed = 0;
  for (std::size_t at = 0; at < file.size(); ++at) {
    for (std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
      Bytes changed = file;
      changed[at] ^= flip;
      if (InspectFile(changed).verdict == OpenVerdict::SealedArea) ++stillSealed;
      EXPECT_FALSE(Unseal(changed, "pw")) << "byte " << at << " ^ " << int(flip);
    }
  }
  // Most changes leave a well-formed sealed file that only the tag refuses.
  EXPECT_GT(stillSealed, static_cast<int>(file.size()));
}

TEST(SealedArea, TruncatedOrShortenedFilesAreRefused) {
  const Bytes view = FakeJpeg(60, 13), area = FakeJpeg(50, 14);
  const Bytes file = Seal(view, area, "pw");
  for (std::size_t cut = 1; cut < file.size(); ++cut) {
    EXPECT_FALSE(Unseal(Bytes(file.begin(), file.end() - static_cast<long>(cut)), "pw")) << cut;
  }
  // A byte taken out of the area, with the trailer's size made to agree.
  const FileInspection inspection = InspectFile(file);
  for (std::size_t at : {60u + 56u, 60u + 80u, static_cast<unsigned>(file.size() - 22)}) {
    Bytes shorter(file.begin(), file.end() - 21);
    shorter.erase(shorter.begin() + static_cast<long>(at));
    Trailer t = inspection.trailer;
    t.areaSize -= 1;
    const auto trailer = EncodeTrailer(t);
    shorter.insert(shorter.end(), trailer.begin(), trailer.end());
    ASSERT_EQ(InspectFile(shorter).verdict, OpenVerdict::SealedArea) << at;
    EXPECT_FALSE(Unseal(shorter, "pw")) << at;
  }
}

// Nothing of one sealed file can be put in another: not its area behind
// another picture, not another rectangle in its trailer.
TEST(SealedArea, AreasCannotBeSwappedBetweenFilesOrMoved) {
  const Bytes viewA = FakeJpeg(80, 15), viewB = FakeJpeg(80, 16), area = FakeJpeg(40, 17);
  const Bytes a = Seal(viewA, area, "pw"), b = Seal(viewB, area, "pw");
  Bytes swapped(b.begin(), b.begin() + 80);
  swapped.insert(swapped.end(), a.begin() + 80, a.end());
  ASSERT_EQ(InspectFile(swapped).verdict, OpenVerdict::SealedArea);
  EXPECT_FALSE(Unseal(swapped, "pw"));

  const FileInspection inspection = InspectFile(a);
  Trailer moved = inspection.trailer;
  moved.area.x += 16;
  Bytes relocated(a.begin(), a.end() - 21);
  const auto trailer = EncodeTrailer(moved);
  relocated.insert(relocated.end(), trailer.begin(), trailer.end());
  EXPECT_FALSE(Unseal(relocated, "pw"));
}

TEST(ReadSealHeader, RefusesAnythingButTheKnownLayoutAndSaneCosts) {
  SealHeader header;
  header.cost = {3, 65536};
  const auto good = EncodeSealHeader(header);
  Bytes area(good.begin(), good.end());
  area.resize(area.size() + 10 + 16, 0x5A);
  ASSERT_TRUE(ReadSealHeader(area));
  EXPECT_EQ(ReadSealHeader(area)->cost, header.cost);

  struct Change {
    std::size_t at;
    std::uint8_t value;
    const char* what;
  };
  const Change refused[] = {
      {0, 'Q', "magic"},      {4, 0, "header version 0"}, {4, 3, "header version 3"},
      {5, 2, "key function"}, {6, 2, "cipher"},           {7, 2, "lanes"},
  };
  for (const Change& c : refused) {
    Bytes changed = area;
    changed[c.at] = c.value;
    EXPECT_FALSE(ReadSealHeader(changed)) << c.what;
    EXPECT_FALSE(AsksTooCostlyKey(changed)) << c.what;
  }

  // Costs: accepted up to eight times the program's own passes, memory and
  // work; beyond that too costly; below Argon2id's minimum malformed.
  enum Verdict { Accepted, TooCostly, Malformed };
  const struct {
    KeyCost cost;
    Verdict verdict;
  } costs[] = {
      {kSealKeyCost, Accepted},
      {{1, 8}, Accepted},
      {{32, 128 * 1024}, Accepted},
      {{4, 1024 * 1024}, Accepted},
      {{8, 512 * 1024}, Accepted},
      {{33, 8}, TooCostly},
      {{1, 1024 * 1024 + 1}, TooCostly},
      {{32, 128 * 1024 + 1}, TooCostly},
      {{5, 1024 * 1024}, TooCostly},
      {{64, 1024 * 1024}, TooCostly},  // the bound of earlier versions
      {{0xFFFFFFFF, 0xFFFFFFFF}, TooCostly},
      {{0, 65536}, Malformed},
      {{3, 7}, Malformed},
  };
  for (const auto& c : costs) {
    SCOPED_TRACE(::testing::Message() << c.cost.passes << " passes over " << c.cost.memoryKiB << " KiB");
    header.cost = c.cost;
    const auto bytes = EncodeSealHeader(header);
    std::copy(bytes.begin(), bytes.end(), area.begin());
    EXPECT_EQ(KeyCostAccepted(c.cost), c.verdict == Accepted);
    ASSERT_EQ(ReadSealHeader(area).has_value(), c.verdict == Accepted);
    if (c.verdict == Accepted) {
      EXPECT_EQ(ReadSealHeader(area)->cost, c.cost);
    }
    EXPECT_EQ(AsksTooCostlyKey(area), c.verdict == TooCostly);
  }
  // Header, JPEG signature and tag must fit.
  header.cost = kSealKeyCost;
  const auto sound = EncodeSealHeader(header);
  std::copy(sound.begin(), sound.end(), area.begin());
  EXPECT_FALSE(ReadSealHeader(ByteView(area.data(), area.size() - 1)));
  EXPECT_TRUE(ReadSealHeader(ByteView(area.data(), area.size())));
}

TEST(SealedArea, AFileWithABrokenHeaderIsDamaged) {
  const Bytes view = FakeJpeg(70, 18), area = FakeJpeg(30, 19);
  Bytes file = Seal(view, area, "pw");
  file[70] = 'Q';
  EXPECT_EQ(InspectFile(file).verdict, OpenVerdict::Damaged);
}

// New files are of the version whose password is normalised; files of the
// first version still open, exactly as they were made, and say that their
// password is taken as typed. The version is covered by the tag.
TEST(SealHeader, NewFilesNormaliseTheirPasswordAndOldOnesOpenAsMade) {
  const auto fresh = NewSealHeader(kQuick);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->version, 2);
  EXPECT_TRUE(NormalizesPassword(*fresh));
  EXPECT_EQ(EncodeSealHeader(*fresh)[4], 2);

  const Bytes view = FakeJpeg(70, 21), area = FakeJpeg(30, 22);
  SealHeader old = *fresh;
  old.version = 1;
  const auto key = DeriveSealKey(TextBytes("pw"), old);
  ASSERT_TRUE(key);
  const auto file = BuildSealedAreaFile(view, area, kArea, old, *key);
  ASSERT_TRUE(file);
  EXPECT_EQ((*file)[70 + 4], 1);
  const FileInspection inspected = InspectFile(*file);
  ASSERT_EQ(inspected.verdict, OpenVerdict::SealedArea);
  EXPECT_EQ(inspected.seal.version, 1);
  EXPECT_FALSE(NormalizesPassword(inspected.seal));
  const auto opened = OpenSealedArea(*file, inspected.trailer, inspected.seal, *key);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->bytes(), area);

  // The version byte changed to 2: the same key no longer opens the area.
  Bytes relabelled = *file;
  relabelled[70 + 4] = 2;
  const FileInspection again = InspectFile(relabelled);
  ASSERT_EQ(again.verdict, OpenVerdict::SealedArea);
  EXPECT_FALSE(OpenSealedArea(relabelled, again.trailer, again.seal, *key));
}

// A sound file whose header asks for the cost that earlier versions still
// took (64 passes over 1 GiB) is told apart from a damaged one.
TEST(SealedArea, AFileAskingTooCostlyAKeyIsToldApart) {
  const Bytes view = FakeJpeg(70, 18), area = FakeJpeg(30, 19);
  Bytes file = Seal(view, area, "pw");
  file[70 + 11] = 64;  // passes
  file[70 + 12] = 0;   // memory: 1 GiB
  file[70 + 13] = 0x10;
  file[70 + 14] = 0;
  file[70 + 15] = 0;
  EXPECT_EQ(InspectFile(file).verdict, OpenVerdict::KeyTooCostly);
}

TEST(BuildSealedAreaFile, RefusesWhatTheReaderCouldNotOpen) {
  const Bytes jpeg = FakeJpeg(50, 20);
  Bytes notJpeg = jpeg;
  notJpeg[9] ^= 1;
  const auto header = NewSealHeader(kQuick);
  ASSERT_TRUE(header);
  const auto key = DeriveSealKey(TextBytes("pw"), *header);
  ASSERT_TRUE(key);
  EXPECT_FALSE(BuildSealedAreaFile(notJpeg, jpeg, kArea, *header, *key));
  EXPECT_FALSE(BuildSealedAreaFile(jpeg, notJpeg, kArea, *header, *key));
  EXPECT_FALSE(BuildSealedAreaFile(jpeg, jpeg, AreaRect{0, 0, 65536, 1}, *header, *key));
  const std::uint8_t shortKey[16] = {};
  EXPECT_FALSE(BuildSealedAreaFile(jpeg, jpeg, kArea, *header, SecretBytes(shortKey, sizeof shortKey)));
  EXPECT_FALSE(NewSealHeader(KeyCost{0, 8}));
  EXPECT_FALSE(NewSealHeader(KeyCost{1, 4}));
}

// The sealed kind leaves the earlier kinds as they were: each is built,
// classified and opened by its own rules, side by side.
TEST(SealedArea, TheEarlierKindsStillOpenAsBefore) {
  const Bytes view = FakeJpeg(90, 21), area = FakeJpeg(60, 22);
  const Bytes key = {'k', '3', 'y'};
  const auto locked = BuildLockedAreaFile(view, area, kArea, key);
  const auto open = BuildOpenAreaFile(view, area, kArea, RandomPrefix{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_TRUE(locked && open);
  const FileInspection lockedInspection = InspectFile(*locked);
  ASSERT_EQ(lockedInspection.verdict, OpenVerdict::LockedArea);
  EXPECT_EQ(UnlockArea(*locked, lockedInspection.trailer, key), area);
  EXPECT_EQ((*locked)[locked->size() - 5], 0xF0);
  const FileInspection openInspection = InspectFile(*open);
  ASSERT_EQ(openInspection.verdict, OpenVerdict::OpenArea);
  EXPECT_EQ(ExtractOpenArea(*open, openInspection.trailer), area);
  // A sealed file is neither: the old readers' functions give nothing.
  const Bytes sealed = Seal(view, area, "k3y");
  const FileInspection sealedInspection = InspectFile(sealed);
  EXPECT_FALSE(UnlockArea(sealed, sealedInspection.trailer, key));
}

}  // namespace
}  // namespace pixora::format
