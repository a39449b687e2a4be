#pragma once
// FreeDiskSpaceKB: free space available to the caller on the disk of a path.

#include <cstdint>
#include <string>

// Whole kilobytes, 0 when the space cannot be found out. Disks with 4 TB or
// more free report the largest 32-bit value.
std::uint32_t FreeDiskSpaceKB(const std::string& path);
