#pragma once
// Setup programs are started from download folders, where a planted DLL of
// a system name must never be picked up. These run first thing in the
// entry point.

#include <windows.h>

// Takes the program's folder and the current folder out of the DLL search
// path where the system offers it (SetDefaultDllDirectories, SetDllDirectory;
// both looked up at run time, since older systems lack them). Returns
// whether the default directories could be restricted to the system folder.
bool RestrictDllSearchPath();

// Loads RICHED32.DLL from the system folder by its full path; the rich
// edit control's window class then exists for the licence and readme pages.
// Null when it cannot be loaded; the pages then show no text.
HMODULE LoadRichEditLibrary();
