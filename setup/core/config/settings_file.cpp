/*
 * Reads a settings file whole, once, in the constructor, and hands the bytes to SettingsText,
 * which answers every lookup.
 */
#include "core/config/settings_file.h"

#include <cstdint>

#include "support/binary_file.h"
#include "support/file_exception.h"

namespace {

std::string ReadWholeFile(const std::string& folder, const std::string& fileName) {
  BinaryFile file;
  if (!file.Open(folder, fileName, BinaryFile::ReadExisting)) throw FileException(fileName, FileException::CannotOpen);

  // Sizes are 32-bit, and the whole file is read as one block of the size GetSize reports.
  std::uint32_t size = 0;
  if (!file.GetSize(size)) throw FileException(fileName, FileException::ReadError);
  std::string bytes(size, '\0');
  std::uint32_t read = 0;
  // A partly read script would run with sections silently missing; refuse it.
  if (!file.Read(bytes.data(), size, read)) throw FileException(fileName, FileException::ReadError);
  return bytes;
}

}  // namespace

SettingsFile::SettingsFile(const std::string& folder, const std::string& fileName)
    : text_(ReadWholeFile(folder, fileName)) {}
