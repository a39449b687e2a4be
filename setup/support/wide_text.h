#pragma once
// Texts of the installer and the uninstaller on the screen: every part of a
// ScreenText converted from its own code page to UTF-16 and handed to the
// wide window functions, so that a language file's texts read right
// whatever the system's code page is. This is the one conversion both
// programs use for every text they show.

#include <windows.h>

#include <string>

#include "support/ansi_chars.h"
#include "support/screen_text.h"

// Whether the system can convert texts of `codePage` (kSystemCodePage
// always can).
bool CodePageInstalled(unsigned codePage);

// The lead bytes of the system's ANSI code page, which every narrow path
// of the installer is in.
LeadBytes SystemLeadBytes();

// The UTF-16 text. A part whose code page the system lacks is read in the
// system's code page instead, as it would have been shown before.
std::wstring WideText(const ScreenText& text);
// The UTF-8 text, for logs.
std::string Utf8Text(const ScreenText& text);

// SetWindowTextW of the converted text.
void ShowText(HWND window, const ScreenText& text);
void ShowText(HWND dialog, int controlId, const ScreenText& text);
// MessageBoxW of the converted texts.
int ShowMessageBox(HWND owner, const ScreenText& text, const ScreenText& caption, UINT style);
