/*
 * Opens the archive with minizip, reads every entry whole in archive order and converts each DOS
 * timestamp to a UTC FILETIME. Failing to get an entry's info, open it or read it to its end drops
 * all entries read so far; the archive is closed either way.
 */
#include "zip_contents.h"

#include <unzip.h>

namespace product {

namespace {

// The high word holds the DOS date, the low word the time.
FILETIME FromDos(unsigned long dosDate) {
  FILETIME local{};
  FILETIME utc{};
  ::DosDateTimeToFileTime(HIWORD(dosDate), LOWORD(dosDate), &local);
  ::LocalFileTimeToFileTime(&local, &utc);
  return utc;
}

}  // namespace

std::optional<std::vector<ZipEntry>> ReadZip(const std::string& path) {
  unzFile archive = unzOpen(path.c_str());
  if (!archive) return std::nullopt;
  std::vector<ZipEntry> entries;
  bool ok = true;
  for (int step = unzGoToFirstFile(archive); ok && step == UNZ_OK; step = unzGoToNextFile(archive)) {
    unz_file_info info{};
    char name[512] = {};
    if (unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(archive) != UNZ_OK) {
      ok = false;
      break;
    }
    ZipEntry entry;
    entry.name = name;
    entry.lastWrite = FromDos(info.dosDate);
    char block[16384];
    int read = 0;
    while ((read = unzReadCurrentFile(archive, block, sizeof block)) > 0)
      entry.bytes.append(block, static_cast<std::size_t>(read));
    // Closing an entry read to its end checks its CRC.
    entry.crcChecked = read == 0 && unzCloseCurrentFile(archive) == UNZ_OK;
    // A negative read stops the walk and voids the whole result.
    ok = read == 0;
    entries.push_back(std::move(entry));
  }
  unzClose(archive);
  if (!ok) return std::nullopt;
  return entries;
}

}  // namespace product
