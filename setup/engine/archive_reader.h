#pragma once
// ArchiveReader: takes entries out of one zip archive through minizip's
// reading calls. One 16384-byte buffer serves every extraction. Entry names
// are compared without regard to ASCII case.
//
// minizip finds an entry by name by reading the central directory from its
// start every time, which makes an installation of n files cost n*n/2
// directory reads. The reader therefore reads the directory once when it
// opens the archive and goes to an entry by its remembered position.
//
// An extraction only counts when minizip's CRC check passed; a file that
// failed is removed again, so a damaged entry never leaves a file behind.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ArchiveReader {
public:
  static constexpr std::uint32_t kBlockSize = 16384;

  ArchiveReader();
  virtual ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Opens the archive; false when it cannot be read as one.
  bool Open(const std::string& path);
  bool IsOpen() const { return archive_ != nullptr; }
  // Makes the named entry current.
  bool Locate(const std::string& entryName);
  // Writes the current entry to `path` (made or replaced), gives it the
  // entry's date and time, and checks the CRC. On any failure the file at
  // `path` is deleted and false returned.
  bool ExtractTo(const std::string& path);
  void Close();

  // The last minizip result, for diagnostics.
  int LastResult() const { return lastResult_; }
  // Why the last Locate or ExtractTo failed, as a system error code: the
  // write's own error, ERROR_FILE_NOT_FOUND for a missing entry and
  // ERROR_CRC for a damaged one.
  std::uint32_t SystemError() const { return systemError_; }

protected:
  // Once when an entry's extraction starts and once after each block.
  virtual void OnProgress() {}
  std::uint64_t BytesWritten() const { return bytesWritten_; }
  std::uint64_t UncompressedSize() const { return uncompressedSize_; }

private:
  bool CopyCurrentEntry(void* output);
  void IndexEntries();

  struct EntryPosition {
    unsigned long directoryOffset;
    unsigned long fileNumber;
  };

  void* archive_ = nullptr;  // the minizip handle (unzFile)
  std::vector<char> buffer_;
  int lastResult_ = 0;
  std::uint32_t systemError_ = 0;
  std::uint64_t bytesWritten_ = 0;
  std::uint64_t uncompressedSize_ = 0;
  std::uint32_t dosDateTime_ = 0;
  // By name with ASCII letters in lower case; the first of equal names wins,
  // as in a search from the start.
  std::unordered_map<std::string, EntryPosition> entries_;
};
