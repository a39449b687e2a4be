/*
 * Table tests of the version and disk rules: the Windows family predicates on an OsVersion,
 * DiskRootOf on path strings, and the rounding and capping of KilobytesFromBytes.
 */
#include "support/system_info_rules.h"

#include <gtest/gtest.h>

namespace {

// Which predicates hold, in the order NT, 9x, 95, 98, ME, NT4, 2000, XP.
std::string Holding(const OsVersion& v) {
  // One character per predicate, '1' where it holds. For example Windows 98, {1, 4, 10}, gives
  // "01010000": 9x and 98 only.
  std::string bits;
  for (bool b : {IsNT(v), Is9x(v), IsWindows95(v), IsWindows98(v), IsWindowsME(v), IsWindowsNT4(v), IsWindows2000(v),
                 IsWindowsXP(v)})
    bits += b ? '1' : '0';
  return bits;
}

TEST(WindowsVersionPredicates, EachKnownSystemMatchesItsOwnPredicateOnly) {
  const struct {
    const char* system;
    OsVersion version;
    const char* holding;
  } cases[] = {
      {"Windows 95", {1, 4, 0}, "01100000"},   {"Windows 98", {1, 4, 10}, "01010000"},
      {"Windows ME", {1, 4, 90}, "01001000"},  {"other 9x", {1, 4, 3}, "01000000"},
      {"NT 3.51", {2, 3, 51}, "10000100"},     {"NT 4", {2, 4, 0}, "10000100"},
      {"Windows 2000", {2, 5, 0}, "10000010"}, {"Windows XP", {2, 5, 1}, "10000001"},
      {"Server 2003", {2, 5, 2}, "10000000"},  {"Windows 7", {2, 6, 1}, "10000000"},
      {"Win32s", {0, 3, 10}, "00000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Holding(c.version), c.holding) << c.system;
}

// A path starting with a drive letter gives that drive's root with a backslash added, even for
// "d:". A UNC path, a bare letter and the empty string come back unchanged.
TEST(DiskRoot, DriveLetterPathsUseTheDriveRootOthersThemselves) {
  EXPECT_EQ(DiskRootOf("C:\\Program Files\\App"), "C:\\");
  EXPECT_EQ(DiskRootOf("C:\\"), "C:\\");
  EXPECT_EQ(DiskRootOf("d:"), "d:\\");
  EXPECT_EQ(DiskRootOf("\\\\srv\\share\\App"), "\\\\srv\\share\\App");
  EXPECT_EQ(DiskRootOf("C"), "C");
  EXPECT_EQ(DiskRootOf(""), "");
}

TEST(DiskSpace, BytesBecomeWholeKilobytesAndSaturate) {
  // Bytes are divided down to whole kilobytes: 1023 gives 0 and 5 × 1024 + 1023 = 6143 gives 5.
  EXPECT_EQ(KilobytesFromBytes(0), 0u);
  EXPECT_EQ(KilobytesFromBytes(1023), 0u);
  EXPECT_EQ(KilobytesFromBytes(1024), 1u);
  EXPECT_EQ(KilobytesFromBytes(5 * 1024 + 1023), 5u);
  // The largest value that fits exactly; anything above it is capped at 0xFFFFFFFF.
  EXPECT_EQ(KilobytesFromBytes(0xFFFFFFFFull << 10), 0xFFFFFFFFu);
  // 4 TB and a little more must not wrap round to a nearly full disk.
  EXPECT_EQ(KilobytesFromBytes((1ull << 42) + 4096), 0xFFFFFFFFu);
  EXPECT_EQ(KilobytesFromBytes(~0ull), 0xFFFFFFFFu);
}

}  // namespace
