/*
 * Answers Windows version questions from a platform id and a major/minor pair, and gives two
 * helpers for free-space checks.
 */
#include "support/system_info_rules.h"

#include <limits>

namespace {
bool Is(const OsVersion& v, std::uint32_t major, std::uint32_t minor) { return v.major == major && v.minor == minor; }
}  // namespace

bool IsNT(const OsVersion& v) { return v.platform == kPlatformWindowsNT; }
bool Is9x(const OsVersion& v) { return v.platform == kPlatformWindows9x; }
bool IsWindows95(const OsVersion& v) { return Is9x(v) && Is(v, 4, 0); }
bool IsWindows98(const OsVersion& v) { return Is9x(v) && Is(v, 4, 10); }
bool IsWindowsME(const OsVersion& v) { return Is9x(v) && Is(v, 4, 90); }
// Any NT with a major version of 4 or lower matches, older NT releases included.
bool IsWindowsNT4(const OsVersion& v) { return IsNT(v) && v.major <= 4; }
bool IsWindows2000(const OsVersion& v) { return IsNT(v) && Is(v, 5, 0); }
bool IsWindowsXP(const OsVersion& v) { return IsNT(v) && Is(v, 5, 1); }

std::string DiskRootOf(std::string_view path) {
  // "C:\Program Files" gives "C:\"; a network path such as "\\server\share\x", or a relative one,
  // is returned whole.
  if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2)) + '\\';
  return std::string(path);
}

std::uint32_t KilobytesFromBytes(std::uint64_t bytes) {
  // Shifting by 10 divides by 1024 and rounds down: 1536 bytes give 1.
  const std::uint64_t kilobytes = bytes >> 10;
  constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
  // Example: 2^42 bytes make 2^32 kilobytes, one more than the 32-bit limit, so 4294967295 is
  // returned.
  return static_cast<std::uint32_t>(kilobytes > kLimit ? kLimit : kilobytes);
}
