#pragma once
// The entries of a zip archive as a build tool wrote it, read through
// minizip (the library the installer reads setup.zip with): names, bytes
// (their CRC checked) and the stored date and time as the file time the
// installer gives an extracted file.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace product {

struct ZipEntry {
  std::string name;
  std::string bytes;
  bool crcChecked = false;
  FILETIME lastWrite{};  // the DOS date and time taken as local time, in UTC
};

// Nothing when the archive cannot be opened or an entry cannot be read.
std::optional<std::vector<ZipEntry>> ReadZip(const std::string& path);

}  // namespace product
