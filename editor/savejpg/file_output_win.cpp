#include "file_output_win.h"

#include <windows.h>

#include <string>

#include "win_handles.h"

namespace pixora::savejpg {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

// Hands the encoder's pieces to the file as they come.
class FileSink : public ByteSink {
 public:
  explicit FileSink(HANDLE file) : file_(file) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    while (size > 0 && !failed_) {
      const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
      DWORD written = 0;
      failed_ = !WriteFile(file_, data, piece, &written, nullptr) || written != piece;
      data += piece;
      size -= piece;
    }
    return !failed_;
  }
  bool failed() const { return failed_; }

 private:
  HANDLE file_;
  bool failed_ = false;
};

PublishResult WriteWhole(const char* path, const std::function<bool(ByteSink&)>& write) {
  win::FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return PublishResult::WriteFailed;
  FileSink sink(file.get());
  if (!write(sink)) return sink.failed() ? PublishResult::WriteFailed : PublishResult::ContentFailed;
  // Closing completes the write: its failure is the write's failure.
  return CloseHandle(file.release()) ? PublishResult::Written : PublishResult::WriteFailed;
}

// MoveFileExA does not exist on the Windows 95 family; there a delete and a
// rename do the same, with a short moment where only the new file's
// temporary name exists.
bool MoveOver(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
  DeleteFileA(to);
  return MoveFileA(from, to) != FALSE;
}

}  // namespace

PublishResult PublishFile(const char* path, const std::function<bool(ByteSink&)>& write) {
  // A read-only target is protected by its owner: never replace it, even
  // where the file system would let a move go over it.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return PublishResult::WriteFailed;
  char temp[MAX_PATH];
  if (!GetTempFileNameA(FolderOf(path).c_str(), "sjp", 0, temp)) return PublishResult::WriteFailed;
  PublishResult result = PublishResult::WriteFailed;
  try {
    result = WriteWhole(temp, write);
  } catch (...) {
    DeleteFileA(temp);  // out of memory while encoding: no temporary file stays
    throw;
  }
  if (result == PublishResult::Written && !MoveOver(temp, path)) result = PublishResult::WriteFailed;
  if (result != PublishResult::Written) DeleteFileA(temp);
  return result;
}

}  // namespace pixora::savejpg
