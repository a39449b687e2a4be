#pragma once
// The module instance of setup.exe, set once at start-up: window classes,
// resources and dialogs are all looked up in it.

#include <windows.h>

HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);
