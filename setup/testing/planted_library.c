/* A library that announces itself: loading it writes
   planted-library-loaded.txt beside it. Planted as RICHED32.DLL in a
   package folder, it shows whether setup.exe picks up a library of a system
   name from the folder it was started from. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
    while (length > 0 && path[length - 1] != '\\') --length;
    if (length + 32 < MAX_PATH) {
      lstrcpyA(path + length, "planted-library-loaded.txt");
      HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
  }
  return TRUE;
}
