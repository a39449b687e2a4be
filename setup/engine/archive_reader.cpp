#include "engine/archive_reader.h"

#include <windows.h>

#include <unzip.h>

#include "engine/archive_rules.h"
#include "support/win_handles.h"

namespace {

// minizip's value for comparing names without regard to ASCII case. Its
// "platform default" (0) means the same on Windows but depends on how the
// library was built, so the comparison is asked for explicitly.
constexpr int kCaseInsensitive = 2;

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

UniqueHandle CreateOutputFile(const std::string& path) {
  return UniqueHandle(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The entry's DOS date and time are local time; the file system keeps UTC.
// An impossible date leaves the file with the time of its writing.
void SetTimesFromDos(HANDLE file, std::uint32_t dosDateTime) {
  const auto local = DosDateTimeToLocalFileTime(static_cast<std::uint16_t>(dosDateTime >> 16),
                                                static_cast<std::uint16_t>(dosDateTime & 0xFFFF));
  if (!local) return;
  FILETIME localTime{static_cast<DWORD>(*local & 0xFFFFFFFF), static_cast<DWORD>(*local >> 32)};
  FILETIME utc;
  if (::LocalFileTimeToFileTime(&localTime, &utc)) ::SetFileTime(file, &utc, nullptr, &utc);
}

}  // namespace

ArchiveReader::ArchiveReader() : buffer_(kBlockSize) {}

ArchiveReader::~ArchiveReader() { Close(); }

bool ArchiveReader::Open(const std::string& path) {
  Close();
  archive_ = unzOpen(path.c_str());
  if (archive_) IndexEntries();
  return archive_ != nullptr;
}

void ArchiveReader::IndexEntries() {
  entries_.clear();
  char name[1024];
  for (int result = unzGoToFirstFile(archive_); result == UNZ_OK; result = unzGoToNextFile(archive_)) {
    unz_file_info info{};
    if (unzGetCurrentFileInfo(archive_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) continue;
    // A name that did not fit is not indexed; the search finds it instead.
    if (info.size_filename >= sizeof name) continue;
    unz_file_pos position{};
    if (unzGetFilePos(archive_, &position) != UNZ_OK) continue;
    entries_.emplace(AsciiLower(name), EntryPosition{position.pos_in_zip_directory, position.num_of_file});
  }
}

bool ArchiveReader::Locate(const std::string& entryName) {
  systemError_ = ERROR_FILE_NOT_FOUND;
  if (!archive_) return false;
  const auto found = entries_.find(AsciiLower(entryName));
  if (found != entries_.end()) {
    unz_file_pos position{found->second.directoryOffset, found->second.fileNumber};
    lastResult_ = unzGoToFilePos(archive_, &position);
  } else {
    lastResult_ = unzLocateFile(archive_, entryName.c_str(), kCaseInsensitive);
  }
  return lastResult_ == UNZ_OK;
}

bool ArchiveReader::ExtractTo(const std::string& path) {
  // Whatever minizip reports is the archive's damage; a failed write says
  // its own reason below.
  systemError_ = ERROR_CRC;
  if (!archive_) return false;
  bytesWritten_ = 0;
  unz_file_info info{};
  lastResult_ = unzGetCurrentFileInfo(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0);
  if (lastResult_ != UNZ_OK) return false;
  uncompressedSize_ = info.uncompressed_size;
  dosDateTime_ = static_cast<std::uint32_t>(info.dosDate);

  // A file another program is just closing may refuse the first attempt.
  UniqueHandle output = CreateOutputFile(path);
  if (!output.IsValid()) output = CreateOutputFile(path);
  if (!output.IsValid()) {
    systemError_ = ::GetLastError();
    return false;
  }

  lastResult_ = unzOpenCurrentFile(archive_);
  if (lastResult_ != UNZ_OK) {
    output.Reset();
    ::DeleteFileA(path.c_str());
    return false;
  }
  bool ok = CopyCurrentEntry(output.Get());
  // A damaged compressed stream can end early: minizip then reports the end
  // of the entry without ever comparing its CRC. An entry shorter (or
  // longer) than its directory says is damaged too.
  if (ok && bytesWritten_ != uncompressedSize_) {
    lastResult_ = UNZ_CRCERROR;
    ok = false;
  }
  if (ok) SetTimesFromDos(output.Get(), dosDateTime_);
  output.Reset();
  // Closing the entry checks its CRC; it must be closed whatever happened.
  const int closeResult = unzCloseCurrentFile(archive_);
  if (ok && closeResult != UNZ_OK) {
    lastResult_ = closeResult;
    ok = false;
  }
  if (!ok) ::DeleteFileA(path.c_str());
  return ok;
}

bool ArchiveReader::CopyCurrentEntry(void* output) {
  OnProgress();
  for (;;) {
    const int read = unzReadCurrentFile(archive_, buffer_.data(), kBlockSize);
    if (read == 0) return true;
    if (read < 0) {
      lastResult_ = read;
      return false;
    }
    DWORD written = 0;
    if (!::WriteFile(static_cast<HANDLE>(output), buffer_.data(), static_cast<DWORD>(read), &written, nullptr)) {
      systemError_ = ::GetLastError();
      return false;
    }
    if (written != static_cast<DWORD>(read)) {
      systemError_ = ERROR_DISK_FULL;
      return false;
    }
    bytesWritten_ += written;
    OnProgress();
  }
}

void ArchiveReader::Close() {
  if (archive_) unzClose(archive_);
  archive_ = nullptr;
  entries_.clear();
}
