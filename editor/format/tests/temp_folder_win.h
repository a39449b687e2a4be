/*
 * Gives each test its own folder under the temporary folder and deletes it, with everything
 * inside, when the TempFolder is destroyed. Names join a tag, the process id and a per-process
 * counter, so folders made in one process, or by test processes running side by side, get
 * different names. WriteTestFile and FileExists are small helpers for files inside such folders.
 */
#pragma once
// A fresh folder under the temporary folder for one test, removed with
// everything in it at the end.
#include <windows.h>

#include <string>
#include <vector>

namespace pixora::testing {

class TempFolder {
public:
  explicit TempFolder(const std::wstring& tag = L"pixora") {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The counter is shared by every TempFolder in the process. GetTempPathW's result ends in a
    // backslash, so the tag follows it directly.
    static unsigned counter = 0;
    path_ =
        std::wstring(temp) + tag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() { RemoveTree(path_); }

  const std::wstring& path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

  // Names of the entries in the folder (without "." and "..").
  std::vector<std::wstring> Entries() const { return EntriesOf(path_); }

  static std::vector<std::wstring> EntriesOf(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    // A failed search, as for a missing folder, gives an empty list.
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = data.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
  }

private:
  static void RemoveTree(const std::wstring& folder) {
    for (const std::wstring& name : EntriesOf(folder)) {
      const std::wstring path = folder + L"\\" + name;
      // Read-only files cannot be deleted, so attributes are cleared first. RemoveDirectoryW
      // succeeds only because the loop has already emptied the folder.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    }
    RemoveDirectoryW(folder.c_str());
  }

  std::wstring path_;
};

inline bool WriteTestFile(const std::wstring& path, const std::string& content) {
  // CREATE_ALWAYS replaces any existing file. Success needs every byte to have been written.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == content.size();
}

// Also true for folders, since only the attributes are checked.
inline bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace pixora::testing
