#pragma once
// The platform-free half of the system information: the Windows version
// predicates over a given version record, the disk root of a path and the
// conversion of free bytes to kilobytes.

#include <cstdint>
#include <string>
#include <string_view>

// The fields of the system's version record that the predicates look at.
struct OsVersion {
  std::uint32_t platform = 0;  // 1: the Windows 95 family, 2: Windows NT
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
};

constexpr std::uint32_t kPlatformWindows9x = 1;
constexpr std::uint32_t kPlatformWindowsNT = 2;

bool IsNT(const OsVersion& v);
bool Is9x(const OsVersion& v);
bool IsWindows95(const OsVersion& v);
bool IsWindows98(const OsVersion& v);
bool IsWindowsME(const OsVersion& v);
bool IsWindowsNT4(const OsVersion& v);  // NT 4 and anything older
bool IsWindows2000(const OsVersion& v);
bool IsWindowsXP(const OsVersion& v);

// The path whose disk is asked for its free space: "X:\" for a path with a
// drive letter, the path itself otherwise (a network path).
std::string DiskRootOf(std::string_view path);

// Whole kilobytes of a byte count. A count that does not fit 32 bits of
// kilobytes (4 TB and more) gives the largest value rather than wrapping
// round to a small number, which would make a huge disk look full.
std::uint32_t KilobytesFromBytes(std::uint64_t bytes);
