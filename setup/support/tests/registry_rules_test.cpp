/*
 * Checks the pure path and number rules behind the registry helpers. These split a value path at
 * its last backslash, build two-part paths with "Software\" only below the user and machine roots,
 * read a leading decimal the way atol does but clamped to 32 bits, and choose the fonts key by
 * system family.
 */
#include "support/registry_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(RegistryRules, ValueNameFollowsTheLastBackslash) {
  const struct {
    const char* path;
    const char* key;
    const char* name;
  } cases[] = {
      {"Software\\Pixora\\Path", "Software\\Pixora", "Path"},
      {"Version", "", "Version"},
      {"Software\\Pixora\\", "Software\\Pixora", ""},
      {"\\Name", "", "Name"},
  };
  // Without a backslash the key is empty; a trailing backslash gives an empty name, the default
  // value; a leading one leaves an empty key.
  for (const auto& c : cases) {
    const ValuePath split = SplitValuePath(c.path);
    EXPECT_EQ(split.key, c.key) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
  }
}

TEST(RegistryRules, TwoPartPathsPutSoftwareBelowUserAndMachineOnly) {
  // The classes root takes the key unchanged, and an empty name leaves the trailing backslash.
  EXPECT_EQ(TwoPartValuePath(RootClasses, ".txt", ""), ".txt\\");
  EXPECT_EQ(TwoPartValuePath(RootUser, "Pixora", "Lang"), "Software\\Pixora\\Lang");
  EXPECT_EQ(TwoPartValuePath(RootMachine, "Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"),
            "Software\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir");
  // 0 and 4 are not roots, so no path is built.
  EXPECT_FALSE(TwoPartValuePath(0, "a", "b").has_value());
  EXPECT_FALSE(TwoPartValuePath(4, "a", "b").has_value());
}

// Leading blanks are skipped, one sign is taken, and digits are read up to the first non-digit; no
// digits, or a blank after the sign, gives 0; out of range clamps, so 2147483648 gives the
// maximum.
TEST(RegistryRules, LeadingDecimalReadsLikeAtolAndClampsOverflow) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* text;
    std::int32_t number;
  } cases[] = {
      {"-5", -5},
      {"300", 300},
      {"  \t42abc", 42},
      {"+7", 7},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"2147483648", kMax},
      {"-99999999999999999999", kMin},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingDecimal(c.text), c.number) << '"' << c.text << '"';
}

}  // namespace

// True selects the Windows NT branch of the key.
TEST(FontsKey, DependsOnTheSystemFamily) {
  EXPECT_EQ(FontsKeyPath(true), "Microsoft\\Windows NT\\CurrentVersion\\Fonts");
  EXPECT_EQ(FontsKeyPath(false), "Microsoft\\Windows\\CurrentVersion\\Fonts");
}
