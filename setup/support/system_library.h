#pragma once
// SystemLibrary: a library of the system folder, loaded by its full path
// and freed with its owner. The installer imports only the libraries every
// Windows maps from its own list of known libraries; any other library it
// needs comes through this owner, so that no copy of the same name beside
// setup.exe (a download folder) can be picked up in its place.

#include <windows.h>

#include <string>
#include <utility>

class SystemLibrary {
public:
  // `fileName` is the bare file name, e.g. "version.dll". Not loaded
  // (IsLoaded false) when the system folder is unknown or holds no such
  // library.
  explicit SystemLibrary(const char* fileName);
  ~SystemLibrary();

  SystemLibrary(SystemLibrary&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
  SystemLibrary& operator=(SystemLibrary&& other) noexcept;
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }
  HMODULE Get() const { return module_; }

  // The export `name` as a function of type `Function`; null when the
  // library is not loaded or has no such export.
  template <typename Function>
  Function Find(const char* name) const {
    if (!module_) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module_, name)));
  }

private:
  HMODULE module_ = nullptr;
};

// The full path of `fileName` in the system folder; empty when the system
// folder is unknown.
std::string SystemFolderFile(const char* fileName);
