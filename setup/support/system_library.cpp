#include "support/system_library.h"

#include "support/system_folders.h"

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

std::string SystemFolderFile(const char* fileName) {
  const std::string folder = SystemFolder();
  if (folder.empty()) return std::string();
  return folder + "\\" + fileName;
}

SystemLibrary::SystemLibrary(const char* fileName) {
  const std::string path = SystemFolderFile(fileName);
  if (path.empty()) return;
  // The flag keeps the libraries this one needs in the system folder too.
  // Systems older than Windows 7 with its loader update refuse the flag as
  // an invalid parameter; there the full path alone has to do.
  module_ = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module_ && ::GetLastError() == ERROR_INVALID_PARAMETER) module_ = ::LoadLibraryA(path.c_str());
}

SystemLibrary::~SystemLibrary() {
  if (module_) ::FreeLibrary(module_);
}

SystemLibrary& SystemLibrary::operator=(SystemLibrary&& other) noexcept {
  if (this != &other) {
    if (module_) ::FreeLibrary(module_);
    module_ = std::exchange(other.module_, nullptr);
  }
  return *this;
}
