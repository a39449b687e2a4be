/*
 * Finds the free space on the disk root of a path and converts it to kilobytes. It uses
 * GetDiskFreeSpaceExA when kernel32 exports it, and otherwise counts free clusters.
 */
#include "support/free_disk_space.h"

#include <windows.h>

#include "support/system_info_rules.h"

namespace {

using DiskFreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// The first Windows 95 lacks GetDiskFreeSpaceExA, so it is looked up.
DiskFreeSpaceEx FindDiskFreeSpaceEx() {
  HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  if (!kernel) return nullptr;
  return reinterpret_cast<DiskFreeSpaceEx>(
      reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
}

// Free bytes are sectors per cluster × bytes per sector × free clusters, for example 8 × 512 ×
// 1000 = 4,096,000. Widening to 64 bits first keeps the product from wrapping.
std::uint64_t FreeBytesByClusters(const std::string& root) {
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!::GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) return 0;
  return std::uint64_t{sectorsPerCluster} * bytesPerSector * freeClusters;
}

}  // namespace

std::uint32_t FreeDiskSpaceKB(const std::string& path) {
  const std::string root = DiskRootOf(path);
  // The extended call's first figure is the space available to the caller, which may be less than
  // the disk's total free space.
  if (DiskFreeSpaceEx query = FindDiskFreeSpaceEx()) {
    ULARGE_INTEGER available{}, total{}, free{};
    // A failed extended call gives 0 without falling back to the cluster count.
    if (!query(root.c_str(), &available, &total, &free)) return 0;
    return KilobytesFromBytes(available.QuadPart);
  }
  return KilobytesFromBytes(FreeBytesByClusters(root));
}
