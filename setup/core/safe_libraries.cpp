/*
 * Narrows where the process looks for DLLs, and loads the rich edit library from the system folder
 * by its full path, so a same-named file elsewhere is not picked.
 */
#include "core/safe_libraries.h"

#include <string>

bool RestrictDllSearchPath() {
  const HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  if (!kernel) return false;
  using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  // An empty text removes the current folder from the search order.
  if (auto setDllDirectory =
          reinterpret_cast<SetDllDirectoryFunction>(reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDllDirectoryA"))))
    setDllDirectory("");
  // Both functions are looked up at run time. The result is true only when
  // SetDefaultDllDirectories exists and succeeds, even if the current folder was already removed.
  auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")));
  return setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadRichEditLibrary() {
  char folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
  // Zero means the call failed; MAX_PATH or more means the buffer was too small and holds no path.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::string path = std::string(folder, length) + "\\RICHED32.DLL";
  return ::LoadLibraryA(path.c_str());
}
