#include "support/reparse_points.h"

#include <windows.h>

bool ReachedThroughReparsePoint(const std::string& path) {
  // From the first folder below the drive's root down to the item itself.
  for (std::size_t end = path.find('\\', 3);; end = path.find('\\', end + 1)) {
    const std::string step = path.substr(0, end);
    const DWORD attributes = ::GetFileAttributesA(step.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
    if (end == std::string::npos) return false;
  }
}
