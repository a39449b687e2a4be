// Entry point of setup.exe.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/driver/setup_program.h"
#include "support/safe_libraries.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Before anything can load a library by name.
  RestrictDllSearchPath();
  LoadRichEditLibrary();

  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
  return RunSetup(instance, arguments);
}
