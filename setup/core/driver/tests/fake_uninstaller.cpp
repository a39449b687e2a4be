// Stands in for an earlier installation's uninstaller in the tests: writes
// its working folder and its command line into uninstall-ran.txt in the
// working folder, and ends.
#include <windows.h>

#include <fstream>

int main() {
  char folder[MAX_PATH] = {};
  ::GetCurrentDirectoryA(sizeof folder, folder);
  std::ofstream out(std::string(folder) + "\\uninstall-ran.txt", std::ios::binary);
  out << folder << "\n" << ::GetCommandLineA() << "\n";
  return 0;
}
