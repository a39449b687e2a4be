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

bool WriteWhole(const char* path, const std::vector<std::uint8_t>& bytes) {
  win::FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    return false;
  }
  // Closing completes the write: its failure is the write's failure.
  return CloseHandle(file.release()) != FALSE;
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

bool PublishFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() > 0x7FFFFFFFu) return false;
  // A read-only target is protected by its owner: never replace it, even
  // where the file system would let a move go over it.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  char temp[MAX_PATH];
  if (!GetTempFileNameA(FolderOf(path).c_str(), "sjp", 0, temp)) return false;
  if (WriteWhole(temp, bytes) && MoveOver(temp, path)) return true;
  DeleteFileA(temp);
  return false;
}

}  // namespace pixora::savejpg
