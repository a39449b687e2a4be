#pragma once
// The main window's menus and their keyboard shortcuts, built from one table
// so that a menu item, its shortcut and its toolbar button share one command
// identifier.
#include <windows.h>

#include "pixora/command_states.h"
#include "win_handles.h"

namespace pixora::win {

// The menu bar (owned by the window it is attached to).
HMENU createMenuBar();
AcceleratorTable createShortcuts();
void enableMenuCommand(HMENU menuBar, Command command, bool enabled);

}  // namespace pixora::win
