/*
 * Implements the shared test helpers. A scratch folder is made under the temporary folder, named
 * from the process id and a counter, and deleted with all its contents when destroyed. A scope
 * object switches the current folder and restores the earlier one. Small checks read files, folder
 * attributes and registry keys.
 */
#include "scratch_folder.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Walks depth-first: deletes each file, recurses into each subfolder and removes the folder once
// it is empty; failures are ignored, so whatever cannot be deleted is left behind.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // Skipping "." and ".." keeps the walk from recursing into the folder itself or its parent.
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        ::DeleteFileA(path.c_str());
    } while (::FindNextFileA(search, &entry));
    ::FindClose(search);
  }
  ::RemoveDirectoryA(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder() {
  // One counter for the whole process, advanced on every attempt, so two folders in one run never
  // share a name.
  static std::atomic<unsigned> serial{0};
  char temp[MAX_PATH + 1] = {};
  // GetTempPathA returns a path that ends in a backslash, so the stem is joined to it directly.
  if (!::GetTempPathA(sizeof temp, temp)) throw std::runtime_error("no temporary folder");
  // Wine hands out the same process ids again, so a folder left behind by
  // a crashed run may carry this name: take the next free one.
  const std::string stem = std::string(temp) + "pixora-test-" + std::to_string(::GetCurrentProcessId()) + "-";
  for (;;) {
    path_ = stem + std::to_string(serial++);
    if (::CreateDirectoryA(path_.c_str(), nullptr)) return;
    // An existing folder moves on to the next serial; any other error throws.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create " + path_);
  }
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

std::string ScratchFolder::Child(const std::string& name) const { return path_ + "\\" + name; }

std::string ScratchFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  const std::string path = Child(name);
  // Opening without append truncates a file that already exists, so the file holds only these
  // bytes.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A marker rather than an exception, so a comparison in a test shows what was missing.
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool KeyExists(HKEY root, const std::string& subkey) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(root, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

std::string CurrentFolder() {
  char folder[MAX_PATH] = {};
  ::GetCurrentDirectoryA(sizeof folder, folder);
  return folder;
}

// previous_ is captured in the initializer list, before the change, so the destructor can go back
// to it.
CurrentFolderScope::CurrentFolderScope(const std::string& folder) : previous_(CurrentFolder()) {
  ::SetCurrentDirectoryA(folder.c_str());
}

CurrentFolderScope::~CurrentFolderScope() { ::SetCurrentDirectoryA(previous_.c_str()); }
