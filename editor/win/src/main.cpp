// Pixora's entry point.
#include <windows.h>

#include "pixora/command_line.h"
#include "program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int showCommand) {
    // A null command line is passed on as an empty string.
    return pixora::win::runPixora(showCommand, {}, pixora::pictureArgument(arguments ? arguments : L""));
}
