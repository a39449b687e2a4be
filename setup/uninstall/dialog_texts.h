#pragma once
// Narrow texts for the uninstaller's controls and captions (the installer's
// texts are in the system's code page).

#include <windows.h>

#include <string>

void SetText(HWND window, const std::string& text);
void SetControlText(HWND dialog, int id, const std::string& text);
