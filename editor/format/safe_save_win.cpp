#include "safe_save_win.h"

#include <windows.h>

#include <algorithm>
#include <limits>

#include "jpeg_naming.h"
#include "win_handles.h"

namespace pixora::format {
namespace {

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);  // a root
  return path.substr(0, slash);
}

DWORD WriteAll(HANDLE file, ByteView bytes) {
  std::size_t done = 0;
  while (done < bytes.size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size - done, 1u << 24));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data + done, chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    done += written;
  }
  return ERROR_SUCCESS;
}

// Writes the temporary file completely and closes it, so that the move
// below only ever publishes a whole file.
DWORD WriteTemporary(const std::wstring& temp, ByteView bytes) {
  win::FileHandle file(
      CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return GetLastError();
  if (const DWORD error = WriteAll(file.get(), bytes)) return error;
  if (!FlushFileBuffers(file.get())) return GetLastError();
  return ERROR_SUCCESS;
}

// Windows moves no file over one that any program holds open, whatever it
// shares: a viewer refreshing its thumbnail, a virus scanner or an indexer
// that glances at the target at that instant would fail the save. Such a
// glance ends within moments, so the move is tried again for a short while.
constexpr DWORD kMoveRetryMs = 2000;
constexpr DWORD kMoveRetryStepMs = 50;

bool HeldByAnotherProgram(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

DWORD MoveOver(const std::wstring& temp, const std::wstring& target) {
  for (DWORD waited = 0;; waited += kMoveRetryStepMs) {
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    if (!HeldByAnotherProgram(error) || waited >= kMoveRetryMs) return error;
    Sleep(kMoveRetryStepMs);
  }
}

}  // namespace

std::uint32_t ReplaceFileWithBytes(const std::wstring& target, ByteView bytes) {
  // A read-only file is the user's way of protecting it. Windows refuses to
  // move over one, but not every file system does; refuse it everywhere.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  // A folder of that name is no file held for a moment: refused at once too.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    return ERROR_ACCESS_DENIED;
  }
  wchar_t temp[MAX_PATH];
  if (!GetTempFileNameW(FolderOf(target).c_str(), kSaveTempPrefix, 0, temp)) return GetLastError();

  DWORD error = WriteTemporary(temp, bytes);
  if (error == ERROR_SUCCESS) error = MoveOver(temp, target);
  if (error != ERROR_SUCCESS) DeleteFileW(temp);
  return error;
}

SaveOutcome SavePictureBytes(const std::wstring& chosenPath, ByteView jpegFileBytes) {
  SaveOutcome outcome;
  outcome.writtenPath = WithJpegExtension(chosenPath);
  // A crash during an earlier save left its temporary file here: it goes
  // at the next save in the same folder. A minute is far longer than any
  // save's temporary file lives.
  RemoveLeftoverSaveFiles(FolderOf(outcome.writtenPath), 60);
  outcome.error = ReplaceFileWithBytes(outcome.writtenPath, jpegFileBytes);
  return outcome;
}

int RemoveLeftoverSaveFiles(const std::wstring& folder, unsigned minimumAgeSeconds) {
  const std::wstring base = folder.empty() || folder.back() == L'\\' || folder.back() == L'/' ? folder : folder + L"\\";
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((base + kSaveTempPrefix + L"*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FILETIME nowTime{};
  GetSystemTimeAsFileTime(&nowTime);
  const auto ticks = [](const FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
  const std::uint64_t oldest = ticks(nowTime) - std::uint64_t{minimumAgeSeconds} * 10'000'000u;
  int removed = 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (ticks(found.ftLastWriteTime) > oldest) continue;
    // Opened for deletion with no sharing: a file that any program still
    // holds is not touched.
    win::FileHandle file(CreateFileW((base + found.cFileName).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file) ++removed;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return removed;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::wstring& path) {
  win::FileHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
    if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr) || read == 0) return std::nullopt;
    done += read;
  }
  return bytes;
}

bool DeleteFileIfPresent(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::optional<std::wstring> CreatePrivateWorkFile(const std::wstring& folder) {
  wchar_t path[MAX_PATH];
  if (folder.empty() || !GetTempFileNameW(folder.c_str(), L"pxw", 0, path)) return std::nullopt;
  return std::wstring(path);
}

bool RemoveWorkFile(const std::wstring& path) {
  if (DeleteFileIfPresent(path)) return true;
  win::FileHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return false;
}

}  // namespace pixora::format
