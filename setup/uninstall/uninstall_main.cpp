// uninstall.exe: the entry point. The command line is not read: the
// uninstaller finds everything through its own path.
#include <windows.h>

#include "uninstall/uninstall_program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return RunUninstaller(instance); }
