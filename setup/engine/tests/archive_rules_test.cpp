/*
 * Checks DosDateTimeToLocalFileTime. Packed DOS dates and times become FILETIME ticks counted from
 * 1601, and any date or time field that names a moment which cannot exist gives no value.
 */
#include "engine/archive_rules.h"

#include <gtest/gtest.h>

namespace {

// Years since 1980 go in bits 9 and up, the month in bits 5 to 8 and the day in bits 0 to 4;
// 2000-01-01 packs as 20<<9 | 1<<5 | 1 = 10273.
constexpr std::uint16_t DosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Seconds are stored in two-second units. DosTime(12, 34, 57) stores 28, which reads back as 56
// seconds, as the fifth case expects.
constexpr std::uint16_t DosTime(int hour, int minute, int second) {
  return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

// FILETIME counts 100-nanosecond ticks, ten million to a second.
constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr std::uint64_t kTicksPerDay = 86400 * kTicksPerSecond;
// 1980-01-01 00:00 and 2000-01-01 00:00 as FILETIME values.
constexpr std::uint64_t k1980 = 119600064000000000u;
constexpr std::uint64_t k2000 = 125911584000000000u;

// The last case uses the highest year the seven-bit year field can hold, 1980 + 127 = 2107.
TEST(DosDateTime, ConvertsToFileTimeTicksSince1601) {
  const struct {
    std::uint16_t date;
    std::uint16_t time;
    std::uint64_t fileTime;
  } cases[] = {
      {DosDate(1980, 1, 1), DosTime(0, 0, 0), k1980},
      {DosDate(2000, 1, 1), DosTime(0, 0, 0), k2000},
      {DosDate(2000, 3, 1), DosTime(0, 0, 0), k2000 + 60 * kTicksPerDay},  // 2000 is a leap year
      {DosDate(2000, 1, 1), DosTime(23, 59, 58), k2000 + (86400 - 2) * kTicksPerSecond},
      {DosDate(2000, 1, 1), DosTime(12, 34, 57), k2000 + (12 * 3600 + 34 * 60 + 56) * kTicksPerSecond},
      {DosDate(2107, 12, 31), DosTime(23, 59, 58), 159992927980000000u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DosDateTimeToLocalFileTime(c.date, c.time), c.fileTime) << c.date << " " << c.time;
}

// A raw time of 30 puts 30 in the two-second field, which is 60 seconds, one past the last valid
// second. A date of 0 has month 0 and day 0, and 0xFFFF has month 15.
TEST(DosDateTime, DatesAndTimesThatDoNotExistGiveNothing) {
  const struct {
    std::uint16_t date;
    std::uint16_t time;
  } cases[] = {
      {0, 0},
      {DosDate(2001, 0, 1), 0},
      {DosDate(2001, 13, 1), 0},
      {DosDate(2001, 1, 0), 0},
      {DosDate(2001, 2, 29), 0},
      {DosDate(2100, 2, 29), 0},
      {DosDate(2001, 4, 31), 0},
      {DosDate(2001, 1, 1), DosTime(24, 0, 0)},
      {DosDate(2001, 1, 1), DosTime(0, 60, 0)},
      {DosDate(2001, 1, 1), static_cast<std::uint16_t>(30)},  // 60 seconds
      {0xFFFF, 0xFFFF},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(DosDateTimeToLocalFileTime(c.date, c.time).has_value()) << c.date << " " << c.time;
  // 29 February 2004 exists. 2001 is no leap year, and 2100 is divisible by 100 but not by 400, so
  // both of their 29 Februaries are rejected above.
  EXPECT_TRUE(DosDateTimeToLocalFileTime(DosDate(2004, 2, 29), 0).has_value());
}

}  // namespace
