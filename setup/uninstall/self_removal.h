#pragma once
// The uninstaller's own file, and the folders that held nothing else, go as
// soon as it has ended, without waiting for a restart: a copy of the
// uninstaller, started from a private folder made for it under the user's
// temporary folder, waits for the original to end, removes them, and hands
// only itself and its folder to the restart list.

#include <string>
#include <vector>

// Started by the original at its very end. When no copy can be started,
// `paths` go at the next restart instead. False in that case.
bool RemoveAfterExit(const std::vector<std::string>& paths);

// The copy's work, when `arguments` (after the program name) ask for it;
// false for any other start. Shows nothing.
bool RunAfterExitRemoval(const std::vector<std::string>& arguments);
