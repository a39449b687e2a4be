/*
 * Tests the rules that decide whether an installer copies a file over its target. RouteForTarget
 * picks a route from the overwrite mode and whether the target exists. ModeUsesVersions and
 * ModeUsesTimes say which facts a mode reads. DecideOverwrite turns a mode and optional versions
 * and times into Copy or Keep. Versions are compared through Packed, which puts the four 16-bit
 * parts into one unsigned 64-bit number with major highest. The parameterised suite runs one
 * kCases row per test, named by its label.
 */
#include "engine/overwrite_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Action = OverwriteAction;
// Short names keep each row of the case table on one line.
constexpr Action Copy = OverwriteAction::Copy;
constexpr Action Keep = OverwriteAction::Keep;

// An empty version, used in the table where a file's version could not be read.
const std::optional<FileVersion> kNone;
// Parts go in the order major, minor, build, revision. The comparison test below relies on this
// order, where a larger second part outweighs any third.
constexpr FileVersion V(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) { return {a, b, c, d}; }

// Two file times a day apart, and one 100 ns after the earlier.
constexpr FileTime64 kEarly = 132000000000000000u;
// The one-tick gap shows that time tests use the full value with no rounding: mode 3 keeps on one
// tick earlier, and mode 4 copies on one tick later.
constexpr FileTime64 kEarlyPlusTick = kEarly + 1;
constexpr FileTime64 kLate = kEarly + 864000000000u;

TEST(FileVersion, PartsComeFromTheHighAndLowWordsOfTheFixedRecord) {
  const FileVersion v = FileVersion::FromFixedInfo(0x00010002, 0x00030004);
  EXPECT_EQ(v.major, 1);
  EXPECT_EQ(v.minor, 2);
  EXPECT_EQ(v.build, 3);
  EXPECT_EQ(v.revision, 4);
  EXPECT_EQ(v.Packed(), 0x0001000200030004u);
  EXPECT_EQ(FileVersion::FromFixedInfo(0xFFFF0000, 0x0000FFFF).Packed(), 0xFFFF00000000FFFFu);
}

TEST(FileVersion, ComparesHighPartFirstAsUnsignedNumbers) {
  // A larger minor outweighs any build; 0x8000 is not negative.
  EXPECT_GT(V(1, 3, 0, 0).Packed(), V(1, 2, 65535, 65535).Packed());
  EXPECT_GT(V(0x8000, 0, 0, 0).Packed(), V(0x7FFF, 65535, 65535, 65535).Packed());
  // When major, minor and build are equal, the revision alone decides.
  EXPECT_GT(V(1, 2, 0, 7).Packed(), V(1, 2, 0, 5).Packed());
}

// A missing target is always extracted, whatever the mode. For an existing target, mode 0
// replaces, modes 1 to 6 compare, and any other value leaves the file, including -1 and 100.
TEST(InstallRoute, ByPresenceAndMode) {
  const struct {
    std::int32_t mode;
    bool exists;
    InstallRoute route;
  } cases[] = {
      {0, false, InstallRoute::ExtractToTarget},  {7, false, InstallRoute::ExtractToTarget},
      {-1, false, InstallRoute::ExtractToTarget}, {0, true, InstallRoute::ReplaceAlways},
      {1, true, InstallRoute::Compare},           {6, true, InstallRoute::Compare},
      {7, true, InstallRoute::LeaveExisting},     {-1, true, InstallRoute::LeaveExisting},
      {100, true, InstallRoute::LeaveExisting},
  };
  // Streaming the mode and presence names the failing row.
  for (const auto& c : cases) EXPECT_EQ(RouteForTarget(c.mode, c.exists), c.route) << c.mode << " " << c.exists;
}

TEST(OverwriteModes, NameTheFactsTheyLookAt) {
  // The range -1 to 8 includes the values just outside 1..6. Versions count for modes 1, 2, 5 and
  // 6, and times for 3 to 6. So 5 and 6 read both, while 0 and 7 read neither.
  for (std::int32_t mode = -1; mode <= 8; ++mode) {
    EXPECT_EQ(ModeUsesVersions(mode), mode == 1 || mode == 2 || mode == 5 || mode == 6) << mode;
    EXPECT_EQ(ModeUsesTimes(mode), mode >= 3 && mode <= 6) << mode;
  }
}

// One row of the decision table. An empty optional means that version or time could not be read.
struct Case {
  const char* label;
  std::int32_t mode;
  std::optional<FileVersion> existingVersion;
  std::optional<FileVersion> newVersion;
  std::optional<FileTime64> existingTime;
  std::optional<FileTime64> newTime;
  Action action;
};

// Lets gtest print only the label when it shows a parameter, instead of the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class OverwriteDecision : public testing::TestWithParam<Case> {};

TEST_P(OverwriteDecision, FollowsTheModeTable) {
  const Case& c = GetParam();
  // Fact order: existing version, new version, existing time, new time.
  const OverwriteFacts facts{c.existingVersion, c.newVersion, c.existingTime, c.newTime};
  // The target is always present here; an absent target is covered by its own test.
  EXPECT_EQ(DecideOverwrite(c.mode, true, facts), c.action) << c.label;
}

// A target that does not exist is always written, whatever the mode.
TEST(OverwriteDecisionAbsentTarget, AlwaysCopies) {
  // Modes outside 0..7 and an empty set of facts show that a missing target needs no facts at all.
  for (std::int32_t mode : {-5, 0, 1, 2, 3, 4, 5, 6, 7, 42})
    EXPECT_EQ(DecideOverwrite(mode, false, OverwriteFacts{}), Copy) << mode;
}

const Case kCases[] = {
    // Mode 0: always, even with an older version and an older time.
    {"mode0_older_everything", 0, V(2, 0, 0, 0), V(1, 0, 0, 0), kLate, kEarly, Copy},
    {"mode0_nothing_known", 0, kNone, kNone, std::nullopt, std::nullopt, Copy},
    // Mode 1: same or newer version, both needed; times do not count.
    {"mode1_older_version", 1, V(1, 2, 0, 7), V(1, 2, 0, 5), kEarly, kLate, Keep},
    {"mode1_equal_version", 1, V(1, 2, 0, 5), V(1, 2, 0, 5), kLate, kEarly, Copy},
    {"mode1_newer_version", 1, V(1, 2, 0, 5), V(1, 2, 1, 0), kLate, kEarly, Copy},
    {"mode1_no_version_either", 1, kNone, kNone, kEarly, kLate, Keep},
    {"mode1_only_new_has_version", 1, kNone, V(9, 0, 0, 0), kEarly, kLate, Keep},
    {"mode1_only_old_has_version", 1, V(1, 0, 0, 0), kNone, kEarly, kLate, Keep},
    // Mode 2: strictly newer version.
    {"mode2_equal_version", 2, V(1, 2, 0, 5), V(1, 2, 0, 5), kEarly, kLate, Keep},
    {"mode2_newer_version", 2, V(1, 2, 0, 5), V(1, 2, 0, 6), kLate, kEarly, Copy},
    {"mode2_older_version", 2, V(1, 2, 0, 5), V(1, 1, 9, 9), kEarly, kLate, Keep},
    {"mode2_text_files", 2, kNone, kNone, kEarly, kLate, Keep},
    // Mode 3: same or later time, both needed; versions do not count.
    {"mode3_later_time", 3, V(2, 0, 0, 0), V(1, 0, 0, 0), kEarly, kLate, Copy},
    {"mode3_equal_time", 3, kNone, kNone, kEarly, kEarly, Copy},
    {"mode3_earlier_time", 3, V(1, 0, 0, 0), V(2, 0, 0, 0), kLate, kEarly, Keep},
    {"mode3_one_tick_earlier", 3, kNone, kNone, kEarlyPlusTick, kEarly, Keep},
    {"mode3_existing_time_unread", 3, kNone, kNone, std::nullopt, kLate, Keep},
    {"mode3_new_time_unread", 3, kNone, kNone, kEarly, std::nullopt, Keep},
    // Mode 4: strictly later time.
    {"mode4_equal_time", 4, kNone, kNone, kEarly, kEarly, Keep},
    {"mode4_one_tick_later", 4, kNone, kNone, kEarly, kEarlyPlusTick, Copy},
    {"mode4_earlier_time", 4, V(1, 0, 0, 0), V(2, 0, 0, 0), kLate, kEarly, Keep},
    // Mode 5: version test of 1, or else the time test of 3.
    {"mode5_older_version_newer_date", 5, V(1, 2, 0, 7), V(1, 2, 0, 5), kEarly, kLate, Copy},
    {"mode5_older_version_older_date", 5, V(1, 2, 0, 7), V(1, 2, 0, 5), kLate, kEarly, Keep},
    {"mode5_equal_version_older_date", 5, V(1, 2, 0, 5), V(1, 2, 0, 5), kLate, kEarly, Copy},
    {"mode5_no_versions_equal_date", 5, kNone, kNone, kEarly, kEarly, Copy},
    {"mode5_no_versions_no_times", 5, kNone, kNone, std::nullopt, std::nullopt, Keep},
    // Mode 6: version test of 2, or else the time test of 4.
    {"mode6_equal_version_equal_date", 6, V(1, 2, 0, 5), V(1, 2, 0, 5), kEarly, kEarly, Keep},
    {"mode6_equal_version_later_date", 6, V(1, 2, 0, 5), V(1, 2, 0, 5), kEarly, kLate, Copy},
    {"mode6_newer_version_older_date", 6, V(1, 2, 0, 5), V(1, 3, 0, 0), kLate, kEarly, Copy},
    {"mode6_older_version_older_date", 6, V(1, 3, 0, 0), V(1, 2, 0, 5), kLate, kEarly, Keep},
    // Any other mode: never, even when everything speaks for the copy.
    {"mode7_newer_everything", 7, V(1, 0, 0, 0), V(2, 0, 0, 0), kEarly, kLate, Keep},
    {"mode_minus1_newer_everything", -1, V(1, 0, 0, 0), V(2, 0, 0, 0), kEarly, kLate, Keep},
    {"mode_large_newer_everything", 2147483647, V(1, 0, 0, 0), V(2, 0, 0, 0), kEarly, kLate, Keep},
};

// The label becomes the test name, so each label must be unique and use only letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(AllModes, OverwriteDecision, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& caseInfo) {
                           return std::string(caseInfo.param.label);
                         });

}  // namespace
