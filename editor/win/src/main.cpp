// Pixora's entry point.
#include <windows.h>

#include "program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) { return pixora::win::runPixora(showCommand); }
