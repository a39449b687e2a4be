#pragma once
// The uninstaller's window texts, shown through the one conversion of the
// installer (wide_text.h): the texts of setup.log in the code page setup
// recorded, paths and the uninstaller's own words in the system's.

#include <windows.h>

#include "support/screen_text.h"

void SetText(HWND window, const ScreenText& text);
void SetControlText(HWND dialog, int id, const ScreenText& text);
