/* Stands in for Regsvr32.exe next to the test program: appends its whole
   command line, as it received it, to the file named by the environment
   variable PIXORA_REGSVR32_LOG. */
#include <windows.h>
#include <string.h>

int main(void) {
  char logPath[MAX_PATH];
  if (!GetEnvironmentVariableA("PIXORA_REGSVR32_LOG", logPath, MAX_PATH)) return 1;
  HANDLE log = CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (log == INVALID_HANDLE_VALUE) return 2;
  const char* line = GetCommandLineA();
  DWORD written = 0;
  WriteFile(log, line, (DWORD)strlen(line), &written, NULL);
  WriteFile(log, "\r\n", 2, &written, NULL);
  CloseHandle(log);
  return 0;
}
