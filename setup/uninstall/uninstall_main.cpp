// uninstall.exe: the entry point. The uninstaller finds everything through
// its own path; the command line only asks for a dry run (-i), or carries
// the request of the uninstaller's own copy that removes it after its end.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "uninstall/uninstall_program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
  return RunUninstaller(instance, arguments);
}
