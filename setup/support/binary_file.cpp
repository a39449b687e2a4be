/*
 * Wraps one Win32 file handle. Every Open and Create first closes any file already held, refuses
 * an over-long path, then calls CreateFileA through OpenHandle, with the access and disposition
 * chosen from kModeRules by mode. Reads, writes and positioning are thin calls on the handle that
 * turn a missing handle, a failed call or a partial transfer into false.
 */
#include "support/binary_file.h"

#include "support/path_rules.h"

namespace {

struct ModeRule {
  DWORD access;
  DWORD disposition;
};

// Indexed by Mode, from ReadExisting at 0 to WriteNew at 3, so its order must stay in step with
// the enum.
constexpr ModeRule kModeRules[] = {
    {GENERIC_READ, OPEN_EXISTING},
    {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING},
    {GENERIC_WRITE, OPEN_EXISTING},
    {GENERIC_WRITE, CREATE_ALWAYS},
};

// Null becomes empty, so the char* overloads reach the same std::string code.
std::string TextOrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

BinaryFile::BinaryFile(const char* folder, const char* name, int mode) { Open(folder, name, mode); }

BinaryFile::BinaryFile(const std::string& folder, const std::string& name, int mode) { Open(folder, name, mode); }

bool BinaryFile::Open(const char* path, int mode) { return Open(TextOrEmpty(path), mode); }

bool BinaryFile::Open(const std::string& path, int mode) {
  // The old file is closed first, so a failed open leaves no file open rather than the previous
  // one.
  Close();
  if (mode < ReadExisting || mode > WriteNew) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return OpenHandle(path, kModeRules[mode].access, kModeRules[mode].disposition);
}

bool BinaryFile::Open(const char* folder, const char* name, int mode) {
  return Open(TextOrEmpty(folder), TextOrEmpty(name), mode);
}

bool BinaryFile::Open(const std::string& folder, const std::string& name, int mode) {
  return Open(JoinFolderAndName(folder, name), mode);
}

bool BinaryFile::Create(const char* path) { return Create(TextOrEmpty(path)); }

bool BinaryFile::Create(const std::string& path) {
  Close();
  return OpenHandle(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
}

void BinaryFile::Close() { handle_.Reset(); }

bool BinaryFile::OpenHandle(const std::string& path, DWORD access, DWORD disposition) {
  // The rest of the installer keeps paths in 260-byte buffers; a longer one
  // is refused here rather than truncated somewhere later.
  if (!FitsPathBuffer(path)) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  // FILE_SHARE_READ lets other handles read the file while this one is open, but not write to it
  // or delete it.
  handle_.Reset(
      ::CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  return handle_.IsValid();
}

bool BinaryFile::GetSize(std::uint32_t& size) const {
  size = 0;
  if (!IsOpen()) return false;
  DWORD high = 0;
  ::SetLastError(NO_ERROR);
  // The last error is cleared just before this call, so a leftover code from an earlier call
  // cannot mark a file of size 0xFFFFFFFF as failed.
  const DWORD low = ::GetFileSize(handle_.Get(), &high);
  // INVALID_FILE_SIZE is also a valid low half; only the error code tells.
  if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) return false;
  size = low;
  return true;
}

bool BinaryFile::Read(void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  if (!IsOpen()) return false;
  DWORD moved = 0;
  const BOOL ok = ::ReadFile(handle_.Get(), buffer, count, &moved, nullptr);
  done = moved;
  // At the end of the file ReadFile succeeds with fewer bytes, so ok alone is not enough; done
  // still reports the partial count.
  return ok && moved == count;
}

bool BinaryFile::Write(const void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  if (!IsOpen()) return false;
  DWORD moved = 0;
  const BOOL ok = ::WriteFile(handle_.Get(), buffer, count, &moved, nullptr);
  done = moved;
  return ok && moved == count;
}

bool BinaryFile::Tell(std::uint32_t& position) const {
  position = 0;
  if (!IsOpen()) return false;
  // Moving by zero from FILE_CURRENT reports the position without changing it.
  const DWORD current = ::SetFilePointer(handle_.Get(), 0, nullptr, FILE_CURRENT);
  if (current == INVALID_SET_FILE_POINTER) return false;
  position = current;
  return true;
}

bool BinaryFile::Seek(std::int32_t distance, int origin) {
  static constexpr DWORD kMethods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
  // origin indexes kMethods, so any value outside 0 to 2 is refused before the lookup.
  if (!IsOpen() || origin < 0 || origin > 2) return false;
  return ::SetFilePointer(handle_.Get(), distance, nullptr, kMethods[origin]) != INVALID_SET_FILE_POINTER;
}
