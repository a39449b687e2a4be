/* A library whose only purpose is to carry a version resource for the tests
   of FileVersionInfo. Its entry point marks the process when the library is
   ever loaded as a module, so the tests can tell that reading its version
   ran none of its code. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) SetEnvironmentVariableA("PIXORA_VERSION_FIXTURE_RAN", "1");
  return TRUE;
}

__declspec(dllexport) int VersionFixtureAnswer(void) { return 42; }
