/* A self-registering library for the uninstaller's tests. Registering and
   unregistering each add a line to registration.txt in the folder above
   the library's own, so that a test can still read which ran, and in which
   order, once the library and its folder are gone. */
#include <windows.h>

#include <string.h>

static HINSTANCE self;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

static HRESULT Note(const char* line) {
  static const char kName[] = "registration.txt";
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(self, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return E_FAIL;
  char* slash = strrchr(path, '\\');
  if (!slash) return E_FAIL;
  *slash = '\0';
  slash = strrchr(path, '\\');
  if (!slash || (size_t)(slash + 1 - path) + sizeof kName > MAX_PATH) return E_FAIL;
  memcpy(slash + 1, kName, sizeof kName);
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return E_FAIL;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line, (DWORD)strlen(line), &written, NULL);
  CloseHandle(file);
  return ok ? S_OK : E_FAIL;
}

__declspec(dllexport) HRESULT __stdcall DllRegisterServer(void) { return Note("register\r\n"); }
__declspec(dllexport) HRESULT __stdcall DllUnregisterServer(void) { return Note("unregister\r\n"); }
