/*
 * Narrows where Windows looks for DLLs and loads the rich edit library by its full system-folder
 * path, so that a file of the same name in the program's or the current folder is not used.
 */
#include "support/safe_libraries.h"

#include <string>

#include "support/system_folders.h"

bool RestrictDllSearchPath() {
  const HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  if (!kernel) return false;
  using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  // An empty text removes the current folder from the search order.
  if (auto setDllDirectory = reinterpret_cast<SetDllDirectoryFunction>(
          reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDllDirectoryA"))))
    setDllDirectory("");
  // The result reflects only SetDefaultDllDirectories: false when it is absent or fails, even
  // though the SetDllDirectoryA call above has already taken effect.
  auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")));
  return setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadRichEditLibrary() {
  const std::string folder = SystemFolder();
  // Without a system folder the path would be the bare "\RICHED32.DLL", so nothing is loaded.
  if (folder.empty()) return nullptr;
  const std::string path = folder + "\\RICHED32.DLL";
  return ::LoadLibraryA(path.c_str());
}
