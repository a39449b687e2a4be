/*
 * Turns a zip entry's DOS date and time into a local FILETIME count, checking every field first so
 * that a date that cannot exist gives nothing.
 */
#include "engine/archive_rules.h"

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1601-01-01 to the given date.
std::int64_t DaysSince1601(int year, int month, int day) {
  std::int64_t days = 0;
  const int yearsBefore = year - 1601;
  // Starting at 1601 puts the first year of a 400-year leap cycle at zero. For 1970, 369 years
  // give 369*365 + 92 - 3 + 0 = 134774 days.
  days += static_cast<std::int64_t>(yearsBefore) * 365 + yearsBefore / 4 - yearsBefore / 100 + yearsBefore / 400;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  return days + day - 1;
}

}  // namespace

std::optional<std::uint64_t> DosDateTimeToLocalFileTime(std::uint16_t dosDate, std::uint16_t dosTime) {
  const int day = dosDate & 0x1F;
  const int month = (dosDate >> 5) & 0x0F;
  // Seven bits above 1980, so years run from 1980 to 2107.
  const int year = 1980 + (dosDate >> 9);
  // Seconds are stored halved: a stored 29 gives 58, and a stored 30 or 31 gives 60 or 62, which
  // is refused below.
  const int seconds = (dosTime & 0x1F) * 2;
  const int minutes = (dosTime >> 5) & 0x3F;
  const int hours = dosTime >> 11;
  // Month is checked before DaysInMonth runs, which keeps the kDays index within 0 to 11.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  const std::int64_t totalSeconds = DaysSince1601(year, month, day) * 86400 + hours * 3600 + minutes * 60 + seconds;
  // Ten million 100-ns intervals per second. The 64-bit count holds any year up to 2107 without
  // overflow.
  return static_cast<std::uint64_t>(totalSeconds) * 10000000u;
}
