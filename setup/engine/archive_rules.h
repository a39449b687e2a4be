#pragma once
// Platform-free rules of taking files out of setup.zip: the file time an
// extracted file gets from its entry's DOS date and time.

#include <cstdint>
#include <optional>

// The DOS date and time of a zip entry as a FILETIME value (100-ns intervals
// since 1601) in the same, local, time; converting it to UTC is the
// system's job. Nothing for a date or time that does not exist (month 0 or
// 13, 30 February, hour 24 and the like), so that such an entry keeps the
// time its extraction gave it.
std::optional<std::uint64_t> DosDateTimeToLocalFileTime(std::uint16_t dosDate, std::uint16_t dosTime);
