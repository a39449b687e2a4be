#pragma once
// One run of the program, from the main window to the end of its message
// loop; the exit code. `keptAreaAllocator` makes the room for the pixels a
// mosaic keeps; the program itself passes none (DIB sections as needed),
// tests pass one that runs out of memory. A `picture` path (from the
// command line) is opened as Open opens it, once the window shows.
#include <string>

#include "document.h"

namespace pixora::win {

int runPixora(int showCommand, KeptAreaAllocator keptAreaAllocator = {}, const std::wstring& picture = {});

}  // namespace pixora::win
